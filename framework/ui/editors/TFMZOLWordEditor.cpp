#include "framework/ui/editors/TFMZOLWordEditor.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QTextTable>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "framework/library/Messages.h"
#include "framework/ui/dialogs/StandardDialogs.h"
#include "framework/ui/editors/EditorIcons.h"
#include "framework/ui/editors/RichTextEdit.h"
#include "platform/rtf/Rtf.h"

namespace zol {

TFMZOLWordEditor::TFMZOLWordEditor(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FMZOLWordEditor"));
    setWindowTitle(QStringLiteral("Editor"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    resize(896, 595);

    RichEditControl = new TRichTextEdit(this);
    RichEditControl->setObjectName(QStringLiteral("RichEditControl"));
    criaRibbon();

    actGravarSair = new QAction(QStringLiteral("Gravar e Sair"), this);
    actCancelar = new QAction(QStringLiteral("Cancelar"), this);
    btnGravarSair = new QPushButton(actGravarSair->text(), this);
    btnCancelar = new QPushButton(actCancelar->text(), this);
    for (QPushButton* botao : {btnGravarSair, btnCancelar}) {
        botao->setMinimumSize(130, 40);  // the form's two large buttons
        botao->setAutoDefault(false);
    }
    connect(actGravarSair, &QAction::triggered, this, [this] {
        XOK = true;
        accept();
    });
    connect(actCancelar, &QAction::triggered, this, &TFMZOLWordEditor::reject);
    connect(btnGravarSair, &QPushButton::clicked, actGravarSair, &QAction::trigger);
    connect(btnCancelar, &QPushButton::clicked, actCancelar, &QAction::trigger);

    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btnGravarSair);
    botoes->addWidget(btnCancelar);
    botoes->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Ribbon);
    layout->addWidget(RibbonInserir);
    layout->addLayout(botoes);
    layout->addWidget(RichEditControl, 1);
    // Every command of the ribbon in sight: wider than designed when the font at hand needs it.
    const QMargins margens = layout->contentsMargins();
    resize(std::max(width(), Ribbon->sizeHint().width() + margens.left() + margens.right()),
           height());

    connect(RichEditControl, &QTextEdit::currentCharFormatChanged, this,
            [this] { atualizaControles(); });
    connect(RichEditControl, &QTextEdit::cursorPositionChanged, this,
            [this] { atualizaControles(); });
}

void TFMZOLWordEditor::criaRibbon()
{
    Ribbon = new QToolBar(QStringLiteral("Página inicial"), this);
    Ribbon->setIconSize(QSize(18, 18));
    auto acao = [this](const QString& texto, auto&& aoAcionar,
                       std::optional<EditorIcon> icone = std::nullopt, bool marcavel = false) {
        QAction* a = Ribbon->addAction(texto);
        if (icone)
            a->setIcon(editorIcon(*icone));
        a->setToolTip(texto);
        a->setCheckable(marcavel);
        connect(a, &QAction::triggered, this, aoAcionar);
        return a;
    };

    actRecortar = acao(
        QStringLiteral("Recortar"), [this] { RichEditControl->cut(); }, EditorIcon::Cut);
    actCopiar = acao(
        QStringLiteral("Copiar"), [this] { RichEditControl->copy(); }, EditorIcon::Copy);
    actColar = acao(
        QStringLiteral("Colar"), [this] { RichEditControl->paste(); }, EditorIcon::Paste);
    Ribbon->addSeparator();

    cmbFonte = new QFontComboBox(Ribbon);
    cmbFonte->setObjectName(QStringLiteral("cmbFonte"));
    Ribbon->addWidget(cmbFonte);
    connect(cmbFonte, &QFontComboBox::currentFontChanged, this, [this](const QFont& fonte) {
        QTextCharFormat f;
        f.setFontFamilies({fonte.family()});
        mescla(f);
    });
    cmbTamanho = new QComboBox(Ribbon);
    cmbTamanho->setObjectName(QStringLiteral("cmbTamanho"));
    cmbTamanho->setEditable(true);
    for (int tamanho : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        cmbTamanho->addItem(QString::number(tamanho));
    Ribbon->addWidget(cmbTamanho);
    connect(cmbTamanho, &QComboBox::textActivated, this, [this](const QString& texto) {
        bool ok = false;
        const double pontos = texto.toDouble(&ok);
        if (!ok || pontos <= 0)
            return;
        QTextCharFormat f;
        f.setFontPointSize(pontos);
        mescla(f);
    });
    actAumentarFonte = acao(QStringLiteral("Aumentar fonte"), [this] { mudaTamanho(+1); });
    actAumentarFonte->setText(QStringLiteral("A+"));
    actDiminuirFonte = acao(QStringLiteral("Diminuir fonte"), [this] { mudaTamanho(-1); });
    actDiminuirFonte->setText(QStringLiteral("A-"));
    actMaiusculas = acao(QStringLiteral("MAIÚSCULAS"), [this] { mudaCaixa(true); });
    actMaiusculas->setText(QStringLiteral("AA"));
    actMinusculas = acao(QStringLiteral("minúsculas"), [this] { mudaCaixa(false); });
    actMinusculas->setText(QStringLiteral("aa"));
    Ribbon->addSeparator();

    actNegrito = acao(
        QStringLiteral("Negrito"),
        [this](bool on) {
            QTextCharFormat f;
            f.setFontWeight(on ? QFont::Bold : QFont::Normal);
            mescla(f);
        },
        EditorIcon::Bold, true);
    actItalico = acao(
        QStringLiteral("Itálico"),
        [this](bool on) {
            QTextCharFormat f;
            f.setFontItalic(on);
            mescla(f);
        },
        EditorIcon::Italic, true);
    actSublinhado = acao(
        QStringLiteral("Sublinhado"),
        [this](bool on) {
            QTextCharFormat f;
            f.setFontUnderline(on);
            mescla(f);
        },
        EditorIcon::Underline, true);
    actTachado = acao(
        QStringLiteral("Tachado"),
        [this](bool on) {
            QTextCharFormat f;
            f.setFontStrikeOut(on);
            mescla(f);
        },
        std::nullopt, true);
    actTachado->setText(QStringLiteral("abc"));
    QFont riscada = actTachado->font();
    riscada.setStrikeOut(true);
    actTachado->setFont(riscada);
    actSublinhadoDuplo = acao(
        QStringLiteral("Sublinhado duplo"), [this](bool on) { duplo(QStringLiteral("uldb"), on); },
        std::nullopt, true);
    actSublinhadoDuplo->setText(QStringLiteral("S̳"));
    actTachadoDuplo = acao(
        QStringLiteral("Tachado duplo"), [this](bool on) { duplo(QStringLiteral("striked1"), on); },
        std::nullopt, true);
    actTachadoDuplo->setText(QStringLiteral("a̶b̶c̶="));
    auto vertical = [this](QTextCharFormat::VerticalAlignment alinhamento, QAction*& outra) {
        return [this, alinhamento, &outra](bool on) {
            QTextCharFormat f;
            f.setVerticalAlignment(on ? alinhamento : QTextCharFormat::AlignNormal);
            if (on)
                outra->setChecked(false);
            mescla(f);
        };
    };
    actSubscrito =
        acao(QStringLiteral("Subscrito"), vertical(QTextCharFormat::AlignSubScript, actSobrescrito),
             std::nullopt, true);
    actSubscrito->setText(QStringLiteral("x₂"));
    actSobrescrito =
        acao(QStringLiteral("Sobrescrito"),
             vertical(QTextCharFormat::AlignSuperScript, actSubscrito), std::nullopt, true);
    actSobrescrito->setText(QStringLiteral("x²"));
    actRealce = acao(
        QStringLiteral("Realce"), [this] { escolheCor(true); }, EditorIcon::BackColor);
    actCorFonte = acao(
        QStringLiteral("Cor da fonte"), [this] { escolheCor(false); }, EditorIcon::TextColor);
    Ribbon->addSeparator();

    actMarcadores = acao(
        QStringLiteral("Marcadores"), [this] { lista(false); }, EditorIcon::Bullets);
    actNumeracao = acao(
        QStringLiteral("Numeração"), [this] { lista(true); }, EditorIcon::Numbering);
    actDiminuirNivel = acao(
        QStringLiteral("Diminuir nível"), [this] { nivel(-1); }, EditorIcon::DecreaseIndent);
    actAumentarNivel = acao(
        QStringLiteral("Aumentar nível"), [this] { nivel(+1); }, EditorIcon::IncreaseIndent);
    Ribbon->addSeparator();
    auto alinha = [this](Qt::Alignment alinhamento) {
        return [this, alinhamento] { RichEditControl->setAlignment(alinhamento); };
    };
    actEsquerda =
        acao(QStringLiteral("Alinhar à esquerda"), alinha(Qt::AlignLeft), EditorIcon::AlignLeft);
    actCentro =
        acao(QStringLiteral("Centralizar"), alinha(Qt::AlignHCenter), EditorIcon::AlignCenter);
    actDireita =
        acao(QStringLiteral("Alinhar à direita"), alinha(Qt::AlignRight), EditorIcon::AlignRight);
    actJustificado =
        acao(QStringLiteral("Justificar"), alinha(Qt::AlignJustify), EditorIcon::AlignJustify);
    actTabela = acao(QStringLiteral("Inserir tabela"), [this] { insereTabela(); });
    actTabela->setText(QStringLiteral("Tabela"));
    actImagem = acao(QStringLiteral("Inserir imagem"), [this] { insereImagem(); });
    actImagem->setText(QStringLiteral("Imagem"));
    actQuebraPagina = acao(QStringLiteral("Quebra de página"), [this] { quebraPagina(); });
    actQuebraPagina->setText(QStringLiteral("Quebra de página"));
    // Paragraphs and what goes into the text take a second row, as the ribbon's pages.
    RibbonInserir = new QToolBar(QStringLiteral("Parágrafo e inserir"), this);
    RibbonInserir->setIconSize(Ribbon->iconSize());
    for (QAction* a :
         {actMarcadores, actNumeracao, actDiminuirNivel, actAumentarNivel, actEsquerda, actCentro,
          actDireita, actJustificado, actTabela, actImagem, actQuebraPagina}) {
        Ribbon->removeAction(a);
        RibbonInserir->addAction(a);
        if (a == actAumentarNivel || a == actJustificado)
            RibbonInserir->addSeparator();
    }
}

void TFMZOLWordEditor::duplo(const QString& palavra, bool on)
{
    QStringList guardadas =
        RichEditControl->currentCharFormat().property(platform::kRtfKeptFormatting).toStringList();
    guardadas.removeAll(palavra);
    if (on)
        guardadas << palavra;
    QTextCharFormat f;
    f.setProperty(platform::kRtfKeptFormatting, guardadas);
    if (palavra == QLatin1String("uldb"))
        f.setFontUnderline(on);
    else
        f.setFontStrikeOut(on);
    mescla(f);
}

void TFMZOLWordEditor::insereTabela()
{
    if (RichEditControl->isReadOnly())
        return;
    QTextTableFormat formato;
    formato.setBorder(1);
    formato.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    formato.setBorderCollapse(true);
    formato.setCellPadding(3);
    formato.setCellSpacing(0);
    formato.setColumnWidthConstraints(
        QList<QTextLength>(3, QTextLength(QTextLength::FixedLength, 120)));
    QTextCursor cursor = RichEditControl->textCursor();
    cursor.insertTable(3, 3, formato);
    RichEditControl->setTextCursor(cursor);  // in the first cell
}

void TFMZOLWordEditor::insereImagem()
{
    if (RichEditControl->isReadOnly())
        return;
    const QString arquivo = standardDialogs().openFileName(
        this, QStringLiteral("Inserir imagem"),
        QStringLiteral("Imagens (*.png *.jpg *.jpeg *.bmp *.gif);;Todos os arquivos (*)"));
    if (arquivo.isEmpty())
        return;
    QFile entrada(arquivo);
    if (!entrada.open(QIODevice::ReadOnly) || !RichEditControl->InsertPicture(entrada.readAll()))
        MsgInfo(QStringLiteral("O arquivo \"%1\" não contém uma imagem.").arg(arquivo), 396, 860);
}

void TFMZOLWordEditor::quebraPagina()
{
    if (RichEditControl->isReadOnly())
        return;
    QTextCursor cursor = RichEditControl->textCursor();
    QTextBlockFormat bloco = cursor.blockFormat();
    bloco.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    cursor.insertBlock(bloco);
    RichEditControl->setTextCursor(cursor);
}

void TFMZOLWordEditor::reject()
{
    if (!XOK && RichEditControl->document()->isModified() &&
        !MsgConfirmacao(QStringLiteral("Sair sem salvar?"), 396, 860))
        return;
    QDialog::reject();
}

void TFMZOLWordEditor::mescla(const QTextCharFormat& formato)
{
    if (RichEditControl->isReadOnly())
        return;
    QTextCursor cursor = RichEditControl->textCursor();
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::WordUnderCursor);
    cursor.mergeCharFormat(formato);
    RichEditControl->mergeCurrentCharFormat(formato);
}

void TFMZOLWordEditor::mudaTamanho(double passo)
{
    const double atual = RichEditControl->currentCharFormat().font().pointSizeF();
    QTextCharFormat f;
    f.setFontPointSize(std::max(1.0, (atual > 0 ? atual : 10) + passo));
    mescla(f);
}

void TFMZOLWordEditor::mudaCaixa(bool maiusculas)
{
    QTextCursor cursor = RichEditControl->textCursor();
    if (RichEditControl->isReadOnly() || !cursor.hasSelection())
        return;
    const QString texto = cursor.selectedText();
    const QTextCharFormat formato = cursor.charFormat();
    cursor.insertText(maiusculas ? texto.toUpper() : texto.toLower(), formato);
}

void TFMZOLWordEditor::lista(bool numerada)
{
    if (RichEditControl->isReadOnly())
        return;
    QTextCursor cursor = RichEditControl->textCursor();
    if (QTextList* atual = cursor.currentList()) {
        // The same command again takes the paragraph out of its list.
        const bool mesma = (atual->format().style() == QTextListFormat::ListDecimal) == numerada;
        atual->remove(cursor.block());
        QTextBlockFormat bloco = cursor.blockFormat();
        bloco.setIndent(0);
        cursor.setBlockFormat(bloco);
        if (mesma)
            return;
    }
    cursor.createList(numerada ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc);
}

void TFMZOLWordEditor::nivel(int passo)
{
    if (RichEditControl->isReadOnly())
        return;
    QTextCursor cursor = RichEditControl->textCursor();
    QTextList* atual = cursor.currentList();
    if (!atual) {
        QTextBlockFormat bloco = cursor.blockFormat();
        bloco.setIndent(std::max(0, bloco.indent() + passo));
        cursor.setBlockFormat(bloco);
        return;
    }
    // The item moves to the list of its new level: the nearest one above at that level,
    // else a new one numbered as its own.
    const int alvo = std::clamp(atual->format().indent() + passo, 1, 9);
    if (alvo == atual->format().indent())
        return;
    for (QTextBlock b = cursor.block().previous(); b.isValid() && b.textList(); b = b.previous()) {
        if (b.textList()->format().indent() == alvo) {
            b.textList()->add(cursor.block());
            QTextBlockFormat bloco = cursor.blockFormat();
            bloco.setIndent(0);
            cursor.setBlockFormat(bloco);
            return;
        }
        if (b.textList()->format().indent() < alvo)
            break;
    }
    QTextListFormat formato = atual->format();
    formato.setIndent(alvo);
    atual->remove(cursor.block());
    cursor.createList(formato);
}

void TFMZOLWordEditor::escolheCor(bool realce)
{
    const QTextCharFormat atual = RichEditControl->currentCharFormat();
    const auto cor = standardDialogs().color(
        this, realce ? atual.background().color() : atual.foreground().color());
    if (!cor)
        return;
    QTextCharFormat f;
    if (realce)
        f.setBackground(*cor);
    else
        f.setForeground(*cor);
    mescla(f);
}

void TFMZOLWordEditor::atualizaControles()
{
    const QTextCharFormat f = RichEditControl->currentCharFormat();
    const QSignalBlocker b1(actNegrito), b2(actItalico), b3(actSublinhado), b4(actTachado),
        b5(actSubscrito), b6(actSobrescrito), b7(cmbFonte), b8(cmbTamanho), b9(actSublinhadoDuplo),
        b10(actTachadoDuplo);
    const QStringList guardadas = f.property(platform::kRtfKeptFormatting).toStringList();
    actSublinhadoDuplo->setChecked(guardadas.contains(QStringLiteral("uldb")));
    actTachadoDuplo->setChecked(guardadas.contains(QStringLiteral("striked1")));
    actNegrito->setChecked(f.fontWeight() >= QFont::Bold);
    actItalico->setChecked(f.fontItalic());
    actSublinhado->setChecked(f.fontUnderline());
    actTachado->setChecked(f.fontStrikeOut());
    actSubscrito->setChecked(f.verticalAlignment() == QTextCharFormat::AlignSubScript);
    actSobrescrito->setChecked(f.verticalAlignment() == QTextCharFormat::AlignSuperScript);
    cmbFonte->setCurrentFont(f.font());
    cmbTamanho->setEditText(QString::number(f.font().pointSizeF()));
}

}  // namespace zol
