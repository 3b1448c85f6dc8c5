#include "framework/ui/editors/TFMEditorHTML.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextList>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "framework/library/Files.h"
#include "framework/library/Messages.h"
#include "framework/ui/dialogs/StandardDialogs.h"
#include "framework/ui/editors/EditorIcons.h"
#include "framework/ui/editors/TextFindDialog.h"
#include "platform/shell/Shell.h"

namespace zol {
namespace {

constexpr int kPassoRecuo = 20;
constexpr int kRecuoMaximo = 200;
constexpr int kLarguraRecuoLista = 24;
constexpr qreal kMaiorTamanhoFonte = 1638;
const int kTamanhos[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
const QString kFiltroImagens =
    QStringLiteral("Imagens (*.bmp *.png *.jpg *.jpeg *.gif);;Todos os arquivos (*)");

// Every paragraph the selection touches (the caret's paragraph when nothing is selected).
template <typename Acao>
void paraCadaParagrafo(const QTextCursor& cursor, Acao acao)
{
    QTextDocument* documento = cursor.document();
    const QTextBlock ultimo = documento->findBlock(cursor.selectionEnd());
    for (QTextBlock bloco = documento->findBlock(cursor.selectionStart()); bloco.isValid();
         bloco = bloco.next()) {
        acao(bloco);
        if (bloco == ultimo)
            break;
    }
}

// The list style of a level: numbers, or bullets that change shape from level to level.
QTextListFormat formatoLista(bool numerada, int nivel)
{
    static const QTextListFormat::Style marcadores[] = {
        QTextListFormat::ListDisc, QTextListFormat::ListCircle, QTextListFormat::ListSquare};
    QTextListFormat formato;
    formato.setStyle(numerada ? QTextListFormat::ListDecimal : marcadores[nivel % 3]);
    formato.setIndent(nivel + 1);
    return formato;
}

bool ehNumerada(const QTextList* lista)
{
    return lista && lista->format().style() == QTextListFormat::ListDecimal;
}

QAction* acao(QObject* dono, const char* nome, const QString& texto, const QString& dica = {})
{
    auto* a = new QAction(texto, dono);
    a->setObjectName(QLatin1String(nome));
    if (!dica.isEmpty())
        a->setToolTip(dica);
    return a;
}

QAction* botao(QObject* dono, const char* nome, EditorIcon icone, const QString& dica,
               bool marcavel = false)
{
    QAction* a = acao(dono, nome, dica, dica);
    a->setIcon(editorIcon(icone));
    a->setCheckable(marcavel);
    return a;
}

}  // namespace

TFMEditorHTML::TFMEditorHTML(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FMEditorHTML"));
    setWindowTitle(QStringLiteral("Editor HTML"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizeGripEnabled(true);

    rchEditor = new QTextEdit(this);
    rchEditor->setObjectName(QStringLiteral("rchEditor"));
    rchEditor->setAcceptRichText(true);
    rchEditor->setFont(QFont(QGuiApplication::font().family(), 10));
    rchEditor->document()->setIndentWidth(kLarguraRecuoLista);

    criaAcoes();
    criaMenus();
    criaBarras();
    criaPainelEmail();

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    const int larguras[] = {75, 75, 100, 100};
    for (int i = 0; i < 4; ++i) {
        Paineis[i] = new QLabel(StatusBar);
        Paineis[i]->setFixedWidth(larguras[i]);
        Paineis[i]->setFrameShape(QFrame::StyledPanel);
        StatusBar->addWidget(Paineis[i]);
    }

    auto* coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);
    coluna->setMenuBar(mnPrincipal);
    coluna->addWidget(ToolBar1);
    coluna->addWidget(ToolBar2);
    coluna->addWidget(pnEmail);
    coluna->addWidget(rchEditor, 1);
    coluna->addWidget(StatusBar);
    resize(716, 333);

    connect(rchEditor, &QTextEdit::currentCharFormatChanged, this,
            &TFMEditorHTML::atualizaControles);
    connect(rchEditor, &QTextEdit::cursorPositionChanged, this, [this] {
        atualizaControles();
        atualizaStatus();
    });
    connect(rchEditor->document(), &QTextDocument::modificationChanged, this,
            &TFMEditorHTML::atualizaStatus);
    for (QAction* a : {btnDesfazer, mnDesfazer}) {
        a->setEnabled(false);
        connect(rchEditor, &QTextEdit::undoAvailable, a, &QAction::setEnabled);
    }
    for (QAction* a : {btnRefazer, mnRefazer}) {
        a->setEnabled(false);
        connect(rchEditor, &QTextEdit::redoAvailable, a, &QAction::setEnabled);
    }

    preencheFontes();
    xOk = false;
    atualizaControles();
    atualizaStatus();
}

TFMEditorHTML::~TFMEditorHTML() = default;

void TFMEditorHTML::criaAcoes()
{
    btnRecortar = botao(this, "btnRecortar", EditorIcon::Cut, QStringLiteral("Recortar"));
    btnCopiar = botao(this, "btnCopiar", EditorIcon::Copy, QStringLiteral("Copiar"));
    btnColar = botao(this, "btnColar", EditorIcon::Paste, QStringLiteral("Colar"));
    btnDesfazer = botao(this, "btnDesfazer", EditorIcon::Undo, QStringLiteral("Desfazer"));
    btnRefazer = botao(this, "btnRefazer", EditorIcon::Redo, QStringLiteral("Refazer"));

    btnNegrito = botao(this, "btnNegrito", EditorIcon::Bold, QStringLiteral("Negrito"), true);
    btnItalico = botao(this, "btnItalico", EditorIcon::Italic, QStringLiteral("Itálico"), true);
    btnSublinhado =
        botao(this, "btnSublinhado", EditorIcon::Underline, QStringLiteral("Sublinhado"), true);
    btnNegrito->setData(ctNegrito);
    btnItalico->setData(ctItalico);
    btnSublinhado->setData(ctSublinhado);
    btnNumeracao =
        botao(this, "btnNumeracao", EditorIcon::Numbering, QStringLiteral("Numeração"), true);
    btnMarcadores =
        botao(this, "btnMarcadores", EditorIcon::Bullets, QStringLiteral("Marcadores"), true);
    btnDiminuirRecuo = botao(this, "btnDiminuirRecuo", EditorIcon::DecreaseIndent,
                             QStringLiteral("Diminuir recuo"));
    btnAumentarRecuo = botao(this, "btnAumentarRecuo", EditorIcon::IncreaseIndent,
                             QStringLiteral("Aumentar recuo"));
    btnEsquerda = botao(this, "btnEsquerda", EditorIcon::AlignLeft,
                        QStringLiteral("Alinhar à esquerda"), true);
    btnCentro =
        botao(this, "btnCentro", EditorIcon::AlignCenter, QStringLiteral("Centralizar"), true);
    btnDireita = botao(this, "btnDireita", EditorIcon::AlignRight,
                       QStringLiteral("Alinhar à direita"), true);
    btnJustificado =
        botao(this, "btnJustificado", EditorIcon::AlignJustify, QStringLiteral("Justificar"), true);
    auto* alinhamentos = new QActionGroup(this);
    for (QAction* a : {btnEsquerda, btnCentro, btnDireita, btnJustificado})
        alinhamentos->addAction(a);
    btnLinhaHorizontal = botao(this, "btnLinhaHorizontal", EditorIcon::HorizontalLine,
                               QStringLiteral("Inserir linha horizontal"));
    actInserirImagem =
        botao(this, "actInserirImagem", EditorIcon::Picture, QStringLiteral("Inserir imagem"));
    btnCorFundo =
        botao(this, "btnCorFundo", EditorIcon::BackColor, QStringLiteral("Cor de fundo do texto"));
    btnCorTexto = botao(this, "btnCorTexto", EditorIcon::TextColor, QStringLiteral("Cor do texto"));

    mnDesfazer = acao(this, "mnDesfazer", QStringLiteral("&Desfazer"));
    mnRefazer = acao(this, "mnRefazer", QStringLiteral("&Refazer"));
    mnRecortar = acao(this, "mnRecortar", QStringLiteral("Recortar"));
    mnCopiar = acao(this, "mnCopiar", QStringLiteral("Copiar"));
    mnColar = acao(this, "mnColar", QStringLiteral("Colar"));
    mnLimpar = acao(this, "mnLimpar", QStringLiteral("Limpar"));
    mnSelecionarTudo = acao(this, "mnSelecionarTudo", QStringLiteral("Selecionar tudo"));
    mnProcurar = acao(this, "mnProcurar", QStringLiteral("Procurar"));
    mnProcurar->setShortcut(QKeySequence::Find);
    mnImagem = acao(this, "mnImagem", QStringLiteral("&Imagem"));
    mnLinhaHorizontal = acao(this, "mnLinhaHorizontal", QStringLiteral("Linha Horizontal"));
    mnFundoEscolher = acao(this, "mnFundoEscolher", QStringLiteral("&Escolher..."));
    mnFundoLimpar = acao(this, "mnFundoLimpar", QStringLiteral("Limpar"));
    mnFundoCor = acao(this, "mnFundoCor", QStringLiteral("&Cor..."));

    using Operacao = void (QTextEdit::*)();
    const struct {
        QAction* botao;
        QAction* menu;
        Operacao operacao;
    } operacoes[] = {
        {btnRecortar, mnRecortar, &QTextEdit::cut}, {btnCopiar, mnCopiar, &QTextEdit::copy},
        {btnColar, mnColar, &QTextEdit::paste},     {btnDesfazer, mnDesfazer, &QTextEdit::undo},
        {btnRefazer, mnRefazer, &QTextEdit::redo},
    };
    for (const auto& o : operacoes) {
        for (QAction* a : {o.botao, o.menu}) {
            const Operacao operacao = o.operacao;
            connect(a, &QAction::triggered, this, [this, operacao] { editorAcao(operacao); });
        }
    }
    connect(mnLimpar, &QAction::triggered, this, [this] {
        QTextCursor tudo(rchEditor->document());
        tudo.select(QTextCursor::Document);
        tudo.removeSelectedText();
        rchEditor->setFocus();
    });
    connect(mnSelecionarTudo, &QAction::triggered, this,
            [this] { editorAcao(&QTextEdit::selectAll); });
    connect(mnProcurar, &QAction::triggered, this, &TFMEditorHTML::procurar);

    for (QAction* a : {btnNegrito, btnItalico, btnSublinhado})
        connect(a, &QAction::triggered, this, [this, a] { aplicaEstiloTexto(a->data().toInt()); });
    connect(btnNumeracao, &QAction::triggered, this, [this](bool marcado) {
        if (marcado)
            aplicaLista(true);
        else
            removeListas();
    });
    connect(btnMarcadores, &QAction::triggered, this, [this](bool marcado) {
        if (marcado)
            aplicaLista(false);
        else
            removeListas();
    });
    connect(btnDiminuirRecuo, &QAction::triggered, this,
            [this] { aplicaEstiloParagrafo(cpDiminuiRecuo); });
    connect(btnAumentarRecuo, &QAction::triggered, this,
            [this] { aplicaEstiloParagrafo(cpAumentaRecuo); });
    for (QAction* a : {btnEsquerda, btnCentro, btnDireita, btnJustificado})
        connect(a, &QAction::triggered, this, [this] { aplicaEstiloParagrafo(cpAlinhamento); });
    connect(btnLinhaHorizontal, &QAction::triggered, this, &TFMEditorHTML::insereLinhaHorizontal);
    connect(mnLinhaHorizontal, &QAction::triggered, this, &TFMEditorHTML::insereLinhaHorizontal);
    connect(actInserirImagem, &QAction::triggered, this, &TFMEditorHTML::insereImagem);
    connect(mnImagem, &QAction::triggered, this, &TFMEditorHTML::insereImagem);
    connect(btnCorTexto, &QAction::triggered, this, [this] { escolheCor(true); });
    connect(btnCorFundo, &QAction::triggered, this, [this] { escolheCor(false); });
    connect(mnFundoEscolher, &QAction::triggered, this, &TFMEditorHTML::escolheFundoImagem);
    connect(mnFundoLimpar, &QAction::triggered, this, &TFMEditorHTML::limpaFundoImagem);
    connect(mnFundoCor, &QAction::triggered, this, &TFMEditorHTML::escolheCorEditor);
}

void TFMEditorHTML::criaMenus()
{
    mnPrincipal = new QMenuBar(this);
    mnPrincipal->setObjectName(QStringLiteral("mnPrincipal"));
    QMenu* editar = mnPrincipal->addMenu(QStringLiteral("Editar"));
    editar->addActions({mnDesfazer, mnRefazer});
    editar->addSeparator();
    editar->addActions({mnRecortar, mnCopiar, mnColar, mnLimpar, mnSelecionarTudo});
    editar->addSeparator();
    editar->addAction(mnProcurar);
    QMenu* inserir = mnPrincipal->addMenu(QStringLiteral("&Inserir"));
    inserir->addActions({mnImagem, mnLinhaHorizontal});
    QMenu* formatar = mnPrincipal->addMenu(QStringLiteral("Formatar"));
    QMenu* fundo = formatar->addMenu(QStringLiteral("Fundo do Email"));
    QMenu* imagem = fundo->addMenu(QStringLiteral("Imagem"));
    imagem->addActions({mnFundoEscolher, mnFundoLimpar});
    fundo->addAction(mnFundoCor);
}

void TFMEditorHTML::criaBarras()
{
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->addActions({btnRecortar, btnCopiar, btnColar});
    ToolBar1->addSeparator();
    ToolBar1->addActions({btnDesfazer, btnRefazer});

    ToolBar2 = new QToolBar(this);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    cmbFont = new QComboBox(ToolBar2);
    cmbFont->setObjectName(QStringLiteral("cmbFont"));
    cmbFont->setEditable(false);
    cmbFont->setMinimumWidth(150);
    cmbFont->setToolTip(QStringLiteral("Fonte"));
    cmbFontSize = new QComboBox(ToolBar2);
    cmbFontSize->setObjectName(QStringLiteral("cmbFontSize"));
    cmbFontSize->setEditable(true);
    cmbFontSize->setInsertPolicy(QComboBox::NoInsert);
    cmbFontSize->setFixedWidth(56);
    cmbFontSize->setToolTip(QStringLiteral("Tamanho da fonte"));
    for (int tamanho : kTamanhos)
        cmbFontSize->addItem(QString::number(tamanho));
    ToolBar2->addWidget(cmbFont);
    ToolBar2->addWidget(cmbFontSize);
    ToolBar2->addSeparator();
    ToolBar2->addActions({btnNegrito, btnItalico, btnSublinhado});
    ToolBar2->addSeparator();
    ToolBar2->addActions({btnNumeracao, btnMarcadores, btnDiminuirRecuo, btnAumentarRecuo});
    ToolBar2->addSeparator();
    ToolBar2->addActions({btnEsquerda, btnCentro, btnDireita, btnJustificado});
    ToolBar2->addSeparator();
    ToolBar2->addActions({btnLinhaHorizontal, actInserirImagem});
    ToolBar2->addSeparator();
    ToolBar2->addActions({btnCorFundo, btnCorTexto});
    for (QToolBar* barra : {ToolBar1, ToolBar2}) {
        barra->setIconSize({20, 20});
        barra->setFloatable(false);
        barra->setMovable(false);
    }

    connect(cmbFont, &QComboBox::activated, this, [this](int indice) {
        if (IgnoreChanges || indice < 0)
            return;
        FontName = cmbFont->itemText(indice);
        aplicaEstiloTexto(ctFonte);
        rchEditor->setFocus();
    });
    connect(cmbFontSize, &QComboBox::activated, this, &TFMEditorHTML::tamanhoEscolhido);
    connect(cmbFontSize->lineEdit(), &QLineEdit::editingFinished, this,
            &TFMEditorHTML::tamanhoEscolhido);
}

void TFMEditorHTML::criaPainelEmail()
{
    pnEmail = new QFrame(this);
    pnEmail->setObjectName(QStringLiteral("pnEmail"));
    pnEmail->setFrameShape(QFrame::StyledPanel);
    edtPara = new QLineEdit(pnEmail);
    edtPara->setObjectName(QStringLiteral("edtPara"));
    edAssunto = new QLineEdit(pnEmail);
    edAssunto->setObjectName(QStringLiteral("edAssunto"));
    lbxAnexos = new QListWidget(pnEmail);
    lbxAnexos->setObjectName(QStringLiteral("lbxAnexos"));
    lbxAnexos->setFixedHeight(44);
    btnAdicionarAnexo = new QToolButton(pnEmail);
    btnAdicionarAnexo->setObjectName(QStringLiteral("btnAdicionarAnexo"));
    btnAdicionarAnexo->setAutoRaise(true);
    btnAdicionarAnexo->setIcon(editorIcon(EditorIcon::Add));
    btnAdicionarAnexo->setToolTip(QStringLiteral("Adicionar anexo"));
    btnRemoverAnexo = new QToolButton(pnEmail);
    btnRemoverAnexo->setObjectName(QStringLiteral("btnRemoverAnexo"));
    btnRemoverAnexo->setAutoRaise(true);
    btnRemoverAnexo->setIcon(editorIcon(EditorIcon::Remove));
    btnRemoverAnexo->setToolTip(QStringLiteral("Remover anexo"));
    btnEnviar = new QPushButton(QStringLiteral("Enviar"), pnEmail);
    btnEnviar->setObjectName(QStringLiteral("btnEnviar"));
    btnEnviar->setAutoDefault(false);
    btnEnviar->setMinimumSize(90, 50);

    auto* botoesAnexo = new QVBoxLayout;
    botoesAnexo->setSpacing(0);
    botoesAnexo->addWidget(btnAdicionarAnexo);
    botoesAnexo->addWidget(btnRemoverAnexo);
    auto* grade = new QGridLayout(pnEmail);
    grade->setContentsMargins(6, 4, 6, 4);
    grade->setVerticalSpacing(3);
    grade->addWidget(new QLabel(QStringLiteral("Para:"), pnEmail), 0, 0);
    grade->addWidget(edtPara, 0, 1, 1, 2);
    grade->addWidget(new QLabel(QStringLiteral("Assunto"), pnEmail), 1, 0);
    grade->addWidget(edAssunto, 1, 1, 1, 2);
    grade->addWidget(new QLabel(QStringLiteral("Anexos"), pnEmail), 2, 0, Qt::AlignTop);
    grade->addWidget(lbxAnexos, 2, 1);
    grade->addLayout(botoesAnexo, 2, 2);
    grade->addWidget(btnEnviar, 0, 3, 3, 1);
    grade->setColumnStretch(1, 1);
    pnEmail->setVisible(false);

    connect(btnEnviar, &QPushButton::clicked, this, &TFMEditorHTML::enviar);
    connect(btnAdicionarAnexo, &QToolButton::clicked, this, &TFMEditorHTML::adicionaAnexo);
    connect(btnRemoverAnexo, &QToolButton::clicked, this, &TFMEditorHTML::removeAnexo);
    connect(lbxAnexos, &QListWidget::itemDoubleClicked, this, &TFMEditorHTML::abreAnexo);
}

void TFMEditorHTML::preencheFontes()
{
    QStringList fontes = QFontDatabase::families();
    fontes.sort(Qt::CaseInsensitive);
    IgnoreChanges = true;
    cmbFont->clear();
    cmbFont->addItems(fontes);
    IgnoreChanges = false;
}

void TFMEditorHTML::CarregarHTML(const QString& textoHTML, const QString& pastaBase)
{
    // The text goes to the document straight from memory: a work file of fixed name in the
    // shared temporary folder could be swapped by another user, or by a second editor.
    const QString pasta = pastaBase.isEmpty() ? GetTempDir() : pastaBase;
    QTextDocument* documento = rchEditor->document();
    documento->setBaseUrl(QUrl::fromLocalFile(QDir(pasta).absolutePath() + u'/'));
    rchEditor->setHtml(textoHTML);
    const QBrush fundo = documento->rootFrame()->frameFormat().background();
    m_corEditor = fundo.style() == Qt::SolidPattern ? fundo.color() : QColor();
    m_fundoCarregado = fundo.style() == Qt::TexturePattern ? fundo : QBrush();
    m_imagemFundo.clear();
    aplicaFundo();
    documento->setModified(false);
    atualizaControles();
    atualizaStatus();
}

QString TFMEditorHTML::HTML(const QString& titulo) const
{
    // The title is written into the page as it stands: escape it, and put the loaded one
    // back afterwards.
    QTextDocument* documento = rchEditor->document();
    const QString tituloCarregado = documento->metaInformation(QTextDocument::DocumentTitle);
    documento->setMetaInformation(QTextDocument::DocumentTitle,
                                  (titulo.isEmpty() ? tituloCarregado : titulo).toHtmlEscaped());
    const QString html = documento->toHtml();
    documento->setMetaInformation(QTextDocument::DocumentTitle, tituloCarregado);
    return html;
}

QString TFMEditorHTML::TextoPlano() const
{
    return rchEditor->document()->toPlainText().remove(QChar::ObjectReplacementCharacter);
}

QStringList TFMEditorHTML::Anexos() const
{
    QStringList anexos;
    for (int i = 0; i < lbxAnexos->count(); ++i)
        anexos << lbxAnexos->item(i)->text();
    return anexos;
}

void TFMEditorHTML::SetAnexos(const QStringList& anexos)
{
    lbxAnexos->clear();
    lbxAnexos->addItems(anexos);
}

void TFMEditorHTML::showEvent(QShowEvent* event)
{
    pnEmail->setVisible(XEviarEmail);
    FechaMensagem();
    if (QScreen* tela = screen())
        move(tela->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
    rchEditor->setFocus();
}

void TFMEditorHTML::reject()
{
    if (XEviarEmail) {
        if (!xOk && !MsgConfirmacao(QStringLiteral("Deseja sair sem enviar email?")))
            return;
    } else if (MsgConfirmacao(QStringLiteral("Deseja aplicar as alterações?"))) {
        xOk = true;
    }
    QDialog::reject();
}

void TFMEditorHTML::enviar()
{
    if (edAssunto->text().trimmed().isEmpty()) {
        MsgInfo(QStringLiteral("Campo \"Assunto\" obrigatório"), 396, 860);
        edAssunto->setFocus();
        return;
    }
    if (edtPara->text().trimmed().isEmpty()) {
        MsgInfo(QStringLiteral("Campo \"Para\" obrigatório"), 396, 860);
        edtPara->setFocus();
        return;
    }
    xOk = true;
    accept();
}

void TFMEditorHTML::adicionaAnexo()
{
    const QString arquivo = standardDialogs().openFileName(this, QStringLiteral("Anexos"),
                                                           QStringLiteral("Todos os arquivos (*)"));
    if (!arquivo.isEmpty())
        lbxAnexos->addItem(arquivo);
}

void TFMEditorHTML::removeAnexo()
{
    delete lbxAnexos->currentItem();
}

void TFMEditorHTML::abreAnexo(QListWidgetItem* item)
{
    // A file that will not open is no error here. The desktop's opener starts the program in
    // a folder of its own choosing.
    if (item)
        platform::shell().openUrl(QUrl::fromLocalFile(item->text()));
}

void TFMEditorHTML::editorAcao(void (QTextEdit::*operacao)())
{
    (rchEditor->*operacao)();
    rchEditor->setFocus();
    rchEditor->viewport()->update();
}

void TFMEditorHTML::procurar()
{
    if (!m_procurar)
        m_procurar = new TextFindDialog(rchEditor, this);
    m_procurar->show();
    m_procurar->raise();
    m_procurar->activateWindow();
}

void TFMEditorHTML::aplicaEstiloTexto(int conversao)
{
    aplicaEstiloTexto(conversao, QColor());
}

void TFMEditorHTML::aplicaEstiloTexto(int conversao, const QColor& cor)
{
    QTextCharFormat formato;
    switch (conversao) {
        case ctNegrito:
            formato.setFontWeight(btnNegrito->isChecked() ? QFont::Bold : QFont::Normal);
            break;
        case ctItalico:
            formato.setFontItalic(btnItalico->isChecked());
            break;
        case ctSublinhado:
            formato.setFontUnderline(btnSublinhado->isChecked());
            break;
        case ctFonte:
            formato.setFontFamilies(QStringList{FontName});
            break;
        case ctTamanho:
            formato.setFontPointSize(FontSize);
            break;
        case ctCorTexto:
            formato.setForeground(cor);
            break;
        case ctCorFundo:
            formato.setBackground(cor);
            break;
        default:
            return;
    }
    rchEditor->mergeCurrentCharFormat(formato);
    atualizaControles();
}

void TFMEditorHTML::aplicaEstiloParagrafo(int conversao)
{
    QTextCursor cursor = rchEditor->textCursor();
    cursor.beginEditBlock();
    if (conversao == cpAlinhamento) {
        Qt::Alignment alinhamento = Qt::AlignJustify;
        if (btnEsquerda->isChecked())
            alinhamento = Qt::AlignLeft;
        else if (btnDireita->isChecked())
            alinhamento = Qt::AlignRight;
        else if (btnCentro->isChecked())
            alinhamento = Qt::AlignHCenter;
        QTextBlockFormat formato;
        formato.setAlignment(alinhamento);
        cursor.mergeBlockFormat(formato);
    } else {
        paraCadaParagrafo(cursor, [conversao](const QTextBlock& bloco) {
            const int recuo = qRound(bloco.blockFormat().leftMargin());
            int novo = recuo;
            if (conversao == cpAumentaRecuo && recuo < kRecuoMaximo)
                novo = qMin(recuo + kPassoRecuo, kRecuoMaximo);
            else if (conversao == cpDiminuiRecuo)
                novo = qMax(recuo - kPassoRecuo, 0);
            if (novo == recuo)
                return;
            QTextBlockFormat formato;
            formato.setLeftMargin(novo);
            QTextCursor(bloco).mergeBlockFormat(formato);
        });
    }
    cursor.endEditBlock();
    atualizaControles();
}

void TFMEditorHTML::aplicaLista(bool numerada)
{
    const QTextListFormat formato = formatoLista(numerada, 0);
    QTextCursor cursor = rchEditor->textCursor();
    QTextDocument* documento = rchEditor->document();
    // An equal list in the selection or right next to it is continued, so numbering goes on
    // from where it stopped instead of starting again at 1.
    QTextList* continuada = nullptr;
    const QTextBlock primeiro = documento->findBlock(cursor.selectionStart());
    const QTextBlock ultimo = documento->findBlock(cursor.selectionEnd());
    const QTextBlock fim = ultimo.next();
    for (QTextBlock bloco = primeiro.previous().isValid() ? primeiro.previous() : primeiro;
         bloco.isValid(); bloco = bloco.next()) {
        QTextList* lista = bloco.textList();
        if (lista && lista->format().style() == formato.style() &&
            lista->format().indent() == formato.indent()) {
            continuada = lista;
            break;
        }
        if (bloco == fim)
            break;
    }
    cursor.beginEditBlock();
    if (!continuada) {
        cursor.createList(formato);
    } else {
        paraCadaParagrafo(cursor, [continuada](const QTextBlock& bloco) {
            if (bloco.textList() == continuada)
                return;
            if (QTextList* outra = bloco.textList())
                outra->remove(bloco);
            continuada->add(bloco);
        });
    }
    cursor.endEditBlock();
    atualizaControles();
}

void TFMEditorHTML::removeListas()
{
    QTextCursor cursor = rchEditor->textCursor();
    cursor.beginEditBlock();
    paraCadaParagrafo(cursor, [](const QTextBlock& bloco) {
        QTextList* lista = bloco.textList();
        if (!lista)
            return;
        const int recuo = bloco.blockFormat().indent();
        lista->remove(bloco);
        QTextBlockFormat formato = bloco.blockFormat();
        formato.setIndent(recuo);  // the paragraph goes back to where it stood before the list
        QTextCursor(bloco).setBlockFormat(formato);
    });
    cursor.endEditBlock();
    atualizaControles();
}

void TFMEditorHTML::insereLinhaHorizontal()
{
    QTextCursor cursor = rchEditor->textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    if (!cursor.atBlockStart())
        cursor.insertBlock();
    // The ruler is a paragraph of its own, put before the one the caret is in.
    cursor.insertBlock();
    cursor.movePosition(QTextCursor::PreviousBlock);
    QTextBlockFormat regua;
    regua.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                      QTextLength());  // the page's width
    cursor.setBlockFormat(regua);
    cursor.movePosition(QTextCursor::NextBlock);
    cursor.endEditBlock();
    rchEditor->setTextCursor(cursor);
    rchEditor->setFocus();
}

void TFMEditorHTML::insereImagem()
{
    const QString arquivo =
        standardDialogs().openFileName(this, QStringLiteral("Inserir imagem"), kFiltroImagens);
    if (arquivo.isEmpty())
        return;
    QImageReader leitor(arquivo);
    if (!leitor.canRead()) {
        MsgInfo(QStringLiteral("Não foi possível abrir a imagem \"%1\".").arg(arquivo));
        return;
    }
    QTextImageFormat imagem;
    imagem.setName(QUrl::fromLocalFile(QFileInfo(arquivo).absoluteFilePath()).toString());
    rchEditor->textCursor().insertImage(imagem);
    rchEditor->setFocus();
}

void TFMEditorHTML::escolheCor(bool deTexto)
{
    const QTextCharFormat formato = rchEditor->currentCharFormat();
    QColor inicial;
    if (deTexto) {
        inicial = formato.hasProperty(QTextFormat::ForegroundBrush)
                      ? formato.foreground().color()
                      : rchEditor->palette().color(QPalette::Text);
    } else {
        const bool semFundo = !formato.hasProperty(QTextFormat::BackgroundBrush) ||
                              formato.background().style() == Qt::NoBrush;
        inicial = semFundo ? QColor(Qt::white) : formato.background().color();
    }
    const std::optional<QColor> cor = standardDialogs().color(this, inicial);
    if (cor)
        aplicaEstiloTexto(deTexto ? ctCorTexto : ctCorFundo, *cor);
}

void TFMEditorHTML::escolheFundoImagem()
{
    const QString arquivo =
        standardDialogs().openFileName(this, QStringLiteral("Fundo do Email"), kFiltroImagens);
    if (arquivo.isEmpty())
        return;
    if (!QImageReader(arquivo).canRead()) {
        MsgInfo(QStringLiteral("Não foi possível abrir a imagem \"%1\".").arg(arquivo));
        return;
    }
    m_imagemFundo = QFileInfo(arquivo).absoluteFilePath();
    aplicaFundo();
}

void TFMEditorHTML::limpaFundoImagem()
{
    m_imagemFundo.clear();
    m_fundoCarregado = QBrush();
    aplicaFundo();
}

void TFMEditorHTML::escolheCorEditor()
{
    const std::optional<QColor> cor =
        standardDialogs().color(this, m_corEditor.isValid() ? m_corEditor : QColor(Qt::white));
    if (!cor)
        return;
    m_corEditor = *cor;
    aplicaFundo();
}

// The e-mail's background lives in the document's root frame, so that it travels in the
// HTML as the body's background picture or colour. A mail reader repeats a background
// picture over the page; the editor shows it the same way.
void TFMEditorHTML::aplicaFundo()
{
    QTextFrame* raiz = rchEditor->document()->rootFrame();
    QTextFrameFormat formato = raiz->frameFormat();
    formato.clearBackground();
    if (!m_imagemFundo.isEmpty()) {
        // Loaded by the document itself, so that its HTML writer finds the picture's address.
        const QPixmap imagem =
            rchEditor->document()
                ->resource(QTextDocument::ImageResource, QUrl::fromLocalFile(m_imagemFundo))
                .value<QPixmap>();
        formato.setBackground(QBrush(imagem));
    } else if (m_fundoCarregado.style() == Qt::TexturePattern) {
        formato.setBackground(m_fundoCarregado);
    } else if (m_corEditor.isValid()) {
        formato.setBackground(m_corEditor);
    }
    raiz->setFrameFormat(formato);
    QPalette paleta = rchEditor->palette();
    paleta.setColor(QPalette::Base,
                    m_corEditor.isValid() ? m_corEditor : palette().color(QPalette::Base));
    rchEditor->setPalette(paleta);
}

void TFMEditorHTML::tamanhoEscolhido()
{
    const QString texto = cmbFontSize->currentText().trimmed();
    if (texto.isEmpty() || IgnoreChanges)
        return;
    bool numero = false;
    const qreal tamanho = texto.toDouble(&numero);
    FontSize = numero && tamanho > 0 && tamanho <= kMaiorTamanhoFonte ? tamanho : 10;
    aplicaEstiloTexto(ctTamanho);
    rchEditor->setFocus();
}

void TFMEditorHTML::atualizaControles()
{
    IgnoreChanges = true;
    const QFont fonte =
        rchEditor->currentCharFormat().font().resolve(rchEditor->document()->defaultFont());
    cmbFont->setCurrentIndex(cmbFont->findText(fonte.family(), Qt::MatchFixedString));
    cmbFontSize->setEditText(QString::number(fonte.pointSizeF()));
    btnNegrito->setChecked(fonte.weight() >= QFont::Bold);
    btnItalico->setChecked(fonte.italic());
    btnSublinhado->setChecked(fonte.underline());

    const Qt::Alignment alinhamento = rchEditor->alignment();
    if (alinhamento & Qt::AlignJustify)
        btnJustificado->setChecked(true);
    else if (alinhamento & Qt::AlignHCenter)
        btnCentro->setChecked(true);
    else if (alinhamento & Qt::AlignRight)
        btnDireita->setChecked(true);
    else
        btnEsquerda->setChecked(true);

    const QTextList* lista = rchEditor->textCursor().currentList();
    btnNumeracao->setChecked(ehNumerada(lista));
    btnMarcadores->setChecked(lista && !ehNumerada(lista));
    IgnoreChanges = false;
}

void TFMEditorHTML::atualizaStatus()
{
    const QTextCursor cursor = rchEditor->textCursor();
    Paineis[0]->setText(QStringLiteral("Linha: %1").arg(cursor.blockNumber() + 1));
    Paineis[1]->setText(QStringLiteral("Coluna: %1").arg(cursor.positionInBlock() + 1));
    Paineis[2]->setText(rchEditor->document()->isModified() ? QStringLiteral("Modificado")
                                                            : QString());
}

}  // namespace zol
