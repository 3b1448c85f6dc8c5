#include "framework/library/Images.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>

#include "framework/library/Messages.h"

namespace zol {

TJPEGImage::TJPEGImage(QImage bitmap, int compressionQuality)
    : m_bitmap(std::move(bitmap)), m_quality(compressionQuality)
{
}

QByteArray TJPEGImage::jpegData() const
{
    QByteArray dados;
    QBuffer buffer(&dados);
    buffer.open(QIODevice::WriteOnly);
    if (m_bitmap.isNull() || !m_bitmap.save(&buffer, "JPEG", m_quality))
        return {};
    return dados;
}

bool TJPEGImage::SaveToFile(const QString& arquivo) const
{
    const QByteArray dados = jpegData();
    QSaveFile file(arquivo);
    return !dados.isEmpty() && file.open(QIODevice::WriteOnly) &&
           file.write(dados) == dados.size() && file.commit();
}

std::unique_ptr<TJPEGImage> ResizeImageFromFile(const QString& arquivo, int largura, int altura,
                                                bool proporcional)
{
    if (!QFileInfo(arquivo).isFile()) {
        MsgInfo(QStringLiteral("Erro ao redimensionar imagem!\r\rArquivo \"%1\" não encontrado!")
                    .arg(arquivo),
                396, 860);
        return nullptr;
    }
    if (largura < 1 || altura < 1) {
        MsgInfo(QStringLiteral("Erro ao redimensionar imagem!\r\rTamanho inválido: %1 x %2.")
                    .arg(largura)
                    .arg(altura),
                396, 860);
        return nullptr;
    }

    const QString extensao = QFileInfo(arquivo).suffix().toUpper();
    const bool jpeg = extensao == u"JPG" || extensao == u"JPEG";
    QImageReader leitor(arquivo, jpeg ? "JPEG" : "BMP");
    leitor.setDecideFormatFromContent(false);
    leitor.setAutoDetectImageFormat(false);
    const QImage imagem = leitor.read();
    QImage tela(largura, altura, QImage::Format_RGB32);
    if (imagem.isNull() || tela.isNull()) {
        MsgInfo(QStringLiteral("Erro ao redimensionar imagem. Possível corrompimento do arquivo."),
                396, 860);
        return nullptr;
    }

    QRect destino(0, 0, largura, altura);
    if (proporcional) {
        if (imagem.width() > imagem.height())
            destino.setHeight(static_cast<int>(qint64(imagem.height()) * largura / imagem.width()));
        else
            destino.setWidth(static_cast<int>(qint64(imagem.width()) * altura / imagem.height()));
    }
    tela.fill(Qt::white);
    {
        QPainter pintor(&tela);
        pintor.setRenderHint(QPainter::SmoothPixmapTransform);
        pintor.drawImage(destino, imagem);
    }
    return std::make_unique<TJPEGImage>(std::move(tela), 100);
}

}  // namespace zol
