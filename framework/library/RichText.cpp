#include "framework/library/RichText.h"

#include <QTextDocument>
#include <QTextDocumentFragment>

#include "platform/core/Windows1252.h"
#include "platform/dataset/Field.h"
#include "platform/rtf/Rtf.h"

namespace zol {

QString rtfToPlainText(const QString& rtf)
{
    if (!rtf.startsWith(QStringLiteral("{\\rtf")))
        return rtf;
    // Rich text kept as text holds its bytes as Windows-1252 characters.
    return platform::rtfPlainText(platform::toWindows1252(rtf));
}

AnsiString LimpaFormatacaoTexto(const QString& rtf)
{
    return toAnsi(rtfToPlainText(rtf));
}

QByteArray RTFDoCampo(const platform::Field& campo)
{
    if (campo.isNull())
        return {};
    const QVariant valor = campo.value();
    if (valor.typeId() == QMetaType::QByteArray)
        return valor.toByteArray();
    return platform::toWindows1252(valor.toString());
}

void GravaRTFNoCampo(platform::Field& campo, const QByteArray& rtf)
{
    if (platform::isBinaryType(campo.dataType()))
        campo.setValue(rtf);
    else
        campo.setValue(platform::fromWindows1252(rtf));
}

void CarregaTextoRico(QTextDocument& documento, const QByteArray& valor)
{
    if (platform::readRtf(documento, valor))
        return;
    const QString texto = platform::fromWindows1252(valor);
    if (Qt::mightBeRichText(texto))
        documento.setHtml(texto);
    else
        documento.setPlainText(texto);
}

void GravaTextoRico(platform::Field& campo, const QTextDocument& documento)
{
    GravaRTFNoCampo(campo, platform::writeRtf(documento));
}

QString textoDoRico(const QString& valor)
{
    if (valor.trimmed().startsWith(QLatin1String("{\\rtf")))
        return rtfToPlainText(valor.trimmed());
    if (Qt::mightBeRichText(valor))
        return QTextDocumentFragment::fromHtml(valor).toPlainText();
    return valor;
}

}  // namespace zol
