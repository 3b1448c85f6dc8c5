#include "platform/skins/SkinFile.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>

namespace platform {
namespace {

constexpr int kFormatVersion = 1;

[[noreturn]] void fail(const QString& path, const QString& what)
{
    throw SkinError(QStringLiteral("Skin \"%1\": %2").arg(path, what).toStdString());
}

QByteArray readAll(const QString& path, const QString& skinPath)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(skinPath,
             QStringLiteral("não foi possível ler \"%1\": %2").arg(path, file.errorString()));
    return file.readAll();
}

void readColours(const QString& path, const QJsonObject& colours, QPalette::ColorGroup group,
                 QPalette& palette)
{
    const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
    for (auto it = colours.begin(); it != colours.end(); ++it) {
        bool known = false;
        const int role = roles.keyToValue(it.key().toLatin1().constData(), &known);
        if (!known || role == QPalette::NColorRoles)
            fail(path, QStringLiteral("papel de cor desconhecido \"%1\"").arg(it.key()));
        const QColor colour = QColor::fromString(it.value().toString());
        if (!colour.isValid())
            fail(path, QStringLiteral("cor inválida para \"%1\"").arg(it.key()));
        palette.setColor(group, static_cast<QPalette::ColorRole>(role), colour);
    }
}

}  // namespace

Skin readSkinFile(const QString& path)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(readAll(path, path), &error);
    if (document.isNull())
        fail(path, QStringLiteral("JSON inválido: %1").arg(error.errorString()));
    const QJsonObject root = document.object();
    if (root.value("format").toString() != QLatin1String("vardeck-skin"))
        fail(path, QStringLiteral("não é um arquivo de skin"));
    if (root.value("version").toInt() != kFormatVersion)
        fail(path, QStringLiteral("versão de formato não suportada"));

    Skin skin;
    skin.Name = root.value("name").toString().trimmed();
    if (skin.Name.isEmpty())
        fail(path, QStringLiteral("skin sem nome"));
    skin.Group = root.value("group").toString();

    // Roles the file leaves out keep Qt's own defaults rather than black.
    skin.Palette = QPalette(Qt::lightGray);
    const QJsonObject palette = root.value("palette").toObject();
    readColours(path, palette.value("all").toObject(), QPalette::All, skin.Palette);
    readColours(path, palette.value("active").toObject(), QPalette::Active, skin.Palette);
    readColours(path, palette.value("inactive").toObject(), QPalette::Inactive, skin.Palette);
    readColours(path, palette.value("disabled").toObject(), QPalette::Disabled, skin.Palette);

    const QString styleSheet = root.value("styleSheet").toString();
    if (!styleSheet.isEmpty()) {
        if (styleSheet.contains(QLatin1Char('/')) || styleSheet.startsWith(QLatin1Char('.')))
            fail(path, QStringLiteral("a folha de estilo deve estar na pasta da skin"));
        const QString sheetPath = QFileInfo(path).dir().filePath(styleSheet);
        skin.StyleSheet = QString::fromUtf8(readAll(sheetPath, path));
    }
    return skin;
}

}  // namespace platform
