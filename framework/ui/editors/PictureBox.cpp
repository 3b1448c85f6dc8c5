#include "framework/ui/editors/PictureBox.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>

#include "framework/library/DisplayValues.h"
#include "framework/library/Messages.h"
#include "framework/ui/dialogs/StandardDialogs.h"

namespace zol {
namespace {

const QString kFiltro =
    QStringLiteral("Imagens (*.jpg *.jpeg *.png *.bmp *.gif);;Todos os arquivos (*)");

QByteArray comoPng(const QImage& imagem)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "PNG");
    return png;
}

}  // namespace

TPictureBox::TPictureBox(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setMinimumSize(1, 1);
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    auto acao = [this](const QString& texto, QList<QKeySequence> teclas, auto&& aoAcionar) {
        auto* a = new QAction(texto, this);
        a->setShortcuts(teclas);
        a->setShortcutContext(Qt::WidgetShortcut);
        connect(a, &QAction::triggered, this, aoAcionar);
        addAction(a);
        return a;
    };
    acLoad =
        acao(QStringLiteral("Carregar..."), {QKeySequence(Qt::Key_Insert)}, [this] { Load(); });
    acPaste =
        acao(QStringLiteral("Colar"),
             {QKeySequence::Paste, QKeySequence(Qt::SHIFT | Qt::Key_Insert)}, [this] { Paste(); });
    acCopy =
        acao(QStringLiteral("Copiar"),
             {QKeySequence::Copy, QKeySequence(Qt::CTRL | Qt::Key_Insert)}, [this] { Copy(); });
    acCut = acao(QStringLiteral("Recortar"), {QKeySequence::Cut}, [this] { Cut(); });
    acSave = acao(QStringLiteral("Salvar como..."), {QKeySequence::Save}, [this] { Save(); });
    acClear = acao(QStringLiteral("Limpar"), {QKeySequence(Qt::Key_Delete)}, [this] { Clear(); });
    atualizaAcoes();
}

void TPictureBox::setFitMode(TcxImageFitMode modo)
{
    FFitMode = modo;
    desenha();
}

void TPictureBox::setPictureReadOnly(bool on)
{
    FSomenteLeitura = on;
    atualizaAcoes();
}

void TPictureBox::setPictureBytes(const QByteArray& bytes)
{
    FBytes = bytes;
    FPicture = QPixmap();
    if (!bytes.isEmpty())
        FPicture.loadFromData(bytes);
    desenha();
    atualizaAcoes();
}

bool TPictureBox::troca(const QByteArray& bytes)
{
    if (FSomenteLeitura)
        return false;
    setPictureBytes(bytes);
    if (OnChange)
        OnChange();
    return true;
}

bool TPictureBox::LoadFromFile(const QString& arquivo)
{
    if (FSomenteLeitura)
        return false;
    QFile entrada(arquivo);
    const QByteArray bytes = entrada.open(QIODevice::ReadOnly) ? entrada.readAll() : QByteArray();
    if (QImage::fromData(bytes).isNull()) {
        MsgInfo(QStringLiteral("O arquivo \"%1\" não contém uma imagem.").arg(arquivo), 396, 860);
        return false;
    }
    return troca(bytes);
}

bool TPictureBox::Load()
{
    if (FSomenteLeitura)
        return false;
    const QString arquivo =
        standardDialogs().openFileName(this, QStringLiteral("Carregar imagem"), kFiltro);
    return !arquivo.isEmpty() && LoadFromFile(arquivo);
}

bool TPictureBox::Paste()
{
    const QMimeData* dados = QApplication::clipboard()->mimeData();
    if (FSomenteLeitura || !dados || !dados->hasImage())
        return false;
    const QImage imagem = qvariant_cast<QImage>(dados->imageData());
    return !imagem.isNull() && troca(comoPng(imagem));
}

void TPictureBox::Copy() const
{
    if (!FPicture.isNull())
        QApplication::clipboard()->setImage(FPicture.toImage());
}

bool TPictureBox::Cut()
{
    if (FSomenteLeitura || FBytes.isEmpty())
        return false;
    Copy();
    return Clear();
}

bool TPictureBox::Clear()
{
    return !FBytes.isEmpty() && troca({});
}

bool TPictureBox::SaveToFile(const QString& arquivo) const
{
    QFile saida(arquivo);
    return !FBytes.isEmpty() && saida.open(QIODevice::WriteOnly) &&
           saida.write(FBytes) == FBytes.size();
}

void TPictureBox::Save()
{
    if (FBytes.isEmpty())
        return;
    SaveFileRequest pedido;
    pedido.caption = QStringLiteral("Salvar imagem");
    pedido.filters = kFiltro.split(QStringLiteral(";;"));
    const QString arquivo = standardDialogs().saveFileName(this, pedido);
    if (!arquivo.isEmpty() && !SaveToFile(arquivo))
        MsgInfo(QStringLiteral("Não foi possível gravar \"%1\".").arg(arquivo), 396, 860);
}

void TPictureBox::keyPressEvent(QKeyEvent* event)
{
    // The keys of the context menu's commands, also where the window holds no focus.
    const QKeySequence tecla(event->keyCombination());
    for (QAction* a : actions())
        if (a->shortcuts().contains(tecla)) {
            if (a->isEnabled())
                a->trigger();
            event->accept();
            return;
        }
    QLabel::keyPressEvent(event);
}

void TPictureBox::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    desenha();
}

void TPictureBox::desenha()
{
    if (FPicture.isNull()) {
        setPixmap(QPixmap());
        // Bytes that are no picture: said in the box, never thrown away.
        setText(FBytes.isEmpty() ? QString() : QStringLiteral("(imagem inválida)"));
        return;
    }
    setPixmap(AjustaImagem(FPicture, contentsRect().size(), FFitMode));
}

void TPictureBox::atualizaAcoes()
{
    const bool tem = !FBytes.isEmpty();
    acLoad->setEnabled(!FSomenteLeitura);
    acPaste->setEnabled(!FSomenteLeitura);
    acCut->setEnabled(!FSomenteLeitura && tem);
    acClear->setEnabled(!FSomenteLeitura && tem);
    acCopy->setEnabled(!FPicture.isNull());
    acSave->setEnabled(tem);
}

TcxImageFitMode ModoDeAjuste(const QString& nome)
{
    const QVariant modo = StrToImageFitMode(nome);
    return modo.isValid() ? TcxImageFitMode(modo.toInt()) : ifmNormal;
}

QPixmap AjustaImagem(const QPixmap& imagem, const QSize& area, TcxImageFitMode modo)
{
    if (imagem.isNull() || area.isEmpty())
        return imagem;
    const bool maior = imagem.width() > area.width() || imagem.height() > area.height();
    switch (modo) {
        case ifmNormal:
            return imagem;
        case ifmStretch:
            return imagem.scaled(area, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        case ifmProportionalStretch:
            return maior ? imagem.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                         : imagem;
        case ifmFit:
            return imagem.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        case ifmFill:
            return imagem.scaled(area, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    }
    return imagem;
}

}  // namespace zol
