#pragma once

#include <QString>
#include <QStringList>
#include <concepts>
#include <exception>
#include <span>
#include <type_traits>

#include "framework/library/AnsiText.h"
#include "framework/library/Exception.h"

namespace zol {

// An enumeration takes part by declaring, in its own namespace, the names of its values in
// ordinal order (the values are contiguous from 0):
//     std::span<const char* const> enumNames(MyEnum);
// and, when its values carry descriptions, their texts in the same order (a shorter list
// leaves the last values without one):
//     std::span<const char* const> enumDescriptions(MyEnum);
template <typename T>
concept NamedEnumeration = std::is_enum_v<T> && requires(T value)
{
    {
        enumNames(value)
        } -> std::convertible_to<std::span<const char* const>>;
};

// Conversions between the values of an enumeration, their names, their positions and their
// descriptions. A failure is raised again with the routine's own name in front, so a
// message that crossed several of them reads as the path it took.
template <NamedEnumeration T>
class TEnum {
public:
    TEnum() = delete;

    // Appends the names (or the descriptions) of every value, in order; the list is not
    // cleared first.
    static void GetEnumList(QStringList& pStrings, bool pEnumDesc)
    {
        try {
            for (int i = 0; i < count(); ++i)
                pStrings.append(pEnumDesc ? GetEnumDesc(i) : GetEnumString(i));
        } catch (...) {
            relanca(u"ZOL.Dados.TEnumHelper<T>.GetEnumList");
        }
    }

    // The value named pEnum (letter case ignored); a name of no value gives the first value.
    static T GetEnum(const QString& pEnum)
    {
        try {
            const int posicao = GetEnumIndex(pEnum);
            return static_cast<T>(posicao < 0 ? 0 : posicao);
        } catch (...) {
            relanca(u"ZOL.Dados.TEnumHelper<T>.GetEnum");
        }
    }

    static T GetEnum(int pIndex)
    {
        try {
            return GetEnum(GetEnumString(pIndex));
        } catch (...) {
            relanca(u"ZOL.Dados.TEnum<T>.GetEnum(const pIndex: integer): T");
        }
    }

    static QString GetEnumString(T pEnum)
    {
        try {
            return nome(static_cast<int>(pEnum));
        } catch (...) {
            relanca(u"ZOL.Dados.TEnumHelper<T>.GetEnumString(const pEnum: T)");
        }
    }

    static QString GetEnumString(int pIndex)
    {
        try {
            return nome(pIndex);
        } catch (...) {
            relanca(u"ZOL.Dados.TEnumHelper<T>.GetEnumString(const pIndex: integer)");
        }
    }

    // The position of the value named pEnum (letter case ignored), -1 when none is.
    static int GetEnumIndex(const QString& pEnum)
    {
        try {
            for (int i = 0; i < count(); ++i) {
                if (pEnum.compare(nome(i), Qt::CaseInsensitive) == 0)
                    return i;
            }
            return -1;
        } catch (...) {
            relanca(u"ZOL.Dados.TEnumHelper<T>.GetIndex(const pEnum: string)");
        }
    }

    static int GetEnumIndex(T pEnum)
    {
        try {
            return GetEnumIndex(GetEnumString(pEnum));
        } catch (...) {
            relanca(u"ZOL.Dados.TEnumHelper<T>.GetIndex(const pEnum: T)");
        }
    }

    static QString GetEnumDesc(T pEnum)
    {
        try {
            return GetEnumDesc(GetEnumIndex(GetEnumString(pEnum)));
        } catch (...) {
            relanca(u"ZOL.Dados.TEnum<T>.GetEnumDesc(const pEnum: T)");
        }
    }

    // Empty for a position that has no description.
    static QString GetEnumDesc(int pIndex)
    {
        try {
            if constexpr (requires { enumDescriptions(T{}); }) {
                const std::span<const char* const> descricoes = enumDescriptions(T{});
                if (pIndex >= 0 && static_cast<std::size_t>(pIndex) < descricoes.size())
                    return QString::fromUtf8(descricoes[static_cast<std::size_t>(pIndex)]);
            }
            return {};
        } catch (...) {
            relanca(u"ZOL.Dados.TEnum<T>.GetEnumDesc(const pIndex: integer)");
        }
    }

    // The first value whose description equals pDesc (trimmed, accents and letter case
    // ignored); pDefault and pEhInvalido set when none does.
    static T GetEnumByDesc(const QString& pDesc, T pDefault, bool& pEhInvalido)
    {
        for (int i = 0; i < count(); ++i) {
            if (TextosIguais(GetEnumDesc(i), pDesc)) {
                pEhInvalido = false;
                return static_cast<T>(i);
            }
        }
        pEhInvalido = true;
        return pDefault;
    }

    static T GetEnumByDesc(const QString& pDesc, T pDefault)
    {
        bool ehInvalido = false;
        return GetEnumByDesc(pDesc, pDefault, ehInvalido);
    }

private:
    static int count() { return static_cast<int>(enumNames(T{}).size()); }

    static QString nome(int posicao)
    {
        if (posicao < 0 || posicao >= count())
            throw Exception(QStringLiteral("Posição %1 fora da enumeração").arg(posicao));
        return QString::fromUtf8(enumNames(T{})[static_cast<std::size_t>(posicao)]).trimmed();
    }

    [[noreturn]] static void relanca(QStringView assinatura)
    {
        QString mensagem;
        try {
            throw;
        } catch (const Exception& erro) {
            mensagem = erro.message();
        } catch (const std::exception& erro) {
            mensagem = QString::fromUtf8(erro.what());
        }
        throw Exception(assinatura.toString() + QStringLiteral("\r\r") + mensagem);
    }
};

}  // namespace zol
