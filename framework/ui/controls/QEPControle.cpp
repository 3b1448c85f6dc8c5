#include "framework/ui/controls/QEPControle.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QMetaObject>
#include <QVBoxLayout>
#include <typeinfo>

#include "framework/data/Connection.h"
#include "framework/data/FrameworkConnection.h"
#include "framework/data/ZOLQuery.h"
#include "framework/data/table/DecimalMasks.h"
#include "framework/data/table/TTB.h"
#include "framework/library/AnsiText.h"
#include "framework/library/DictionaryVocabulary.h"
#include "framework/library/DisplayValues.h"
#include "framework/library/Exception.h"
#include "framework/library/Globals.h"
#include "framework/library/MessagePresenter.h"
#include "framework/library/Messages.h"
#include "framework/ui/controls/QEPcxControls.h"
#include "framework/ui/controls/QEPcxDBEditors.h"
#include "framework/ui/controls/QEPcxPageControl.h"
#include "framework/ui/controls/QEPdxLayoutControl.h"
#include "framework/ui/routines/Screens.h"
#include "platform/core/ErrorMessage.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace zol {
namespace {

// Focus that goes to a drop-down list (the editor's own, or a calendar's) has not left the editor.
bool paraUmaLista(const QFocusEvent& evento)
{
    return evento.reason() == Qt::PopupFocusReason || QApplication::activePopupWidget() != nullptr;
}

QString tempoDecorrido(qint64 ms)
{
    return QStringLiteral("%1:%2:%3")
        .arg(ms / 60000 % 100, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

}  // namespace

platform::Hook<TEditorRTF>& editorRTFHook()
{
    static platform::Hook<TEditorRTF> hook;
    return hook;
}

TQEPControle::Log::Log(TQEPControle& controle, const char* etapa)
    : FControle(controle), FEtapa(etapa)
{
    FTempo.start();
}

TQEPControle::Log::~Log()
{
    FControle.xLog += QLatin1Char(' ') + QLatin1String(FEtapa) + QStringLiteral(": ") +
                      tempoDecorrido(FTempo.elapsed());
}

// ---------------------------------------------------------------- life

TQEPControle::TQEPControle(QWidget* parent) : QGroupBox(parent)
{
    Log log(*this, "Create");
    try {
        setFlat(true);
        resize(width(), 43);
        auto* corpo = new QVBoxLayout(this);
        corpo->setContentsMargins(0, 0, 0, 0);
        corpo->setSpacing(0);
        corpo->setAlignment(Qt::AlignTop);
        FInternalDataSource = std::make_unique<platform::DataSource>();
        FDataLink.onActiveChange = [this] { ActiveChange(); };
        FInternalDataSource->onStateChange = [this](platform::DataSource&) { ActiveChange(); };
        MostraBorda();
    } catch (const std::exception& erro) {
        MsgInfo(QStringLiteral("Erro no componente ControleZOL Create: ") +
                    platform::errorMessage(erro),
                396, 860);
    }
}

TQEPControle::~TQEPControle()
{
    FDestruindo = true;
    delete FControle.data();
    delete FCapionLabel.data();
    FDataLink.setDataSource(nullptr);
    FInternalDataSource->onStateChange = nullptr;
}

QString TQEPControle::titulo() const
{
    return QStringLiteral("QEPControle ") + objectName();
}

void TQEPControle::mostraErro(const QString& texto)
{
    messagePresenter().showSystemMessage(titulo(), texto);
}

// Work that runs from the event loop must not let an error escape into it.
void TQEPControle::rodaComMensagem(const QString& etapa, const std::function<void()>& passo)
{
    try {
        passo();
    } catch (const std::exception& erro) {
        mostraErro(QStringLiteral("Erro no componente ControleZOL ") + etapa +
                   QStringLiteral(": ") + platform::errorMessage(erro));
    }
}

// ---------------------------------------------------------------- binding

QString TQEPControle::DataField() const
{
    return FDataLink.fieldName();
}

void TQEPControle::setDataField(const QString& campo)
{
    try {
        if (!TextosIguais(campo, FDataLink.fieldName()))
            LimpaComponentes();
        FDataLink.setFieldName(campo);
        ActiveChange();
    } catch (const std::exception& erro) {
        platform::DataSet* ds = FDataLink.dataSet();
        MsgInfo(QStringLiteral("Erro no componente ControleZOL SetDataField :  - ") +
                    (ds ? ds->name() : QString()) + QStringLiteral("\r\r") +
                    platform::errorMessage(erro),
                396, 860);
    }
}

platform::DataSource* TQEPControle::DataSource() const
{
    return FDataLink.dataSource();
}

void TQEPControle::setDataSource(platform::DataSource* source)
{
    Log log(*this, "SetDataSource");
    try {
        if (!source) {
            LimpaComponentes();
            FDataLink.setDataSource(nullptr);
            FInternalDataSource->setDataSet(nullptr);
        } else if (source != FDataLink.dataSource()) {
            LimpaComponentes();
            FDataLink.bind(source);
            FInternalDataSource->setDataSet(source->dataSet());
            ActiveChange();
        }
        if (source && !DataField().isEmpty()) {
            try {
                setDataField(DataField());
            } catch (const std::exception& erro) {
                MsgInfo(QStringLiteral("SetDataSource -") + platform::errorMessage(erro), 396, 860);
            }
        }
        MostraBorda();
    } catch (const std::exception& erro) {
        platform::DataSet* ds = source ? source->dataSet() : nullptr;
        MsgInfo(
            (ds ? ds->name() : QString()) + QStringLiteral("\r\r") + platform::errorMessage(erro),
            396, 860);
    }
}

// ---------------------------------------------------------------- dictionary

const TSatrib* TQEPControle::atributo() const
{
    if (XPosTabela < 0 || XPosCampo < 0 || XPosTabela >= int(XTabelasSistema.size()))
        return nullptr;
    const TSTabela& tabela = XTabelasSistema.at(size_t(XPosTabela));
    return XPosCampo < int(tabela.Campos.size()) ? &tabela.Campos.at(size_t(XPosCampo)) : nullptr;
}

bool TQEPControle::resolveDicionario(platform::DataSet* dataSet)
{
    const QString campo = DataField();
    if (auto* tb = dynamic_cast<TTB*>(dataSet)) {
        XPosTabela =
            tb->xPosTabela >= 0 ? tb->xPosTabela : TQEPConnection::PosTabela(tb->TabelaSemDB());
        XPosCampo =
            XPosTabela >= 0 && XPosTabela < int(XTabelasSistema.size())
                ? TQEPConnection::PosCampo(XTabelasSistema.at(size_t(XPosTabela)).NomeTabela, campo)
                : -1;
    } else if (auto* consulta = dynamic_cast<TZOLQuery*>(dataSet)) {
        // A query that names no tables is described by the table its changes go to.
        const QStringList tabelas = consulta->Tabelas().isEmpty()
                                        ? QStringList{consulta->updateTableName()}
                                        : consulta->Tabelas();
        for (const QString& nome : tabelas) {
            XPosTabela = TQEPConnection::PosTabela(nome);
            XPosCampo = TQEPConnection::PosCampo(nome, campo);
            if (XPosCampo >= 0)
                break;
        }
    }
    return XPosTabela >= 0 && XPosCampo >= 0;
}

QString TQEPControle::captionDoDicionario() const
{
    const TSatrib* a = atributo();
    if (!a)
        return {};
    return F_TipoDoDisplay == tpdAbreviado ? a->DisplayAbreviado : a->Descricao;
}

bool TQEPControle::somenteLeitura() const
{
    switch (F_TipoReadOnly) {
        case troForcarReadOnlyTrue:
            return true;
        case troForcarReadOnlyFalse:
            return false;
        case troDefinidoFrameWork:
            break;
    }
    const TSatrib* a = atributo();
    return a && a->SomenteLeitura;
}

// ---------------------------------------------------------------- the steps

void TQEPControle::ActiveChange()
{
    if (FDestruindo || XJaFoiCriadoComponentes)
        return;
    Log log(*this, "ActiveChange");
    try {
        platform::DataSet* ds = FDataLink.dataSet();
        if (!ds || DataField().trimmed().isEmpty())
            return;
        platform::Field* campo = ds->findField(DataField());
        QString caption = campo ? campo->displayName() : QString();
        QString hint;
        auto* tb = dynamic_cast<TTB*>(ds);
        auto* consulta = dynamic_cast<TZOLQuery*>(ds);
        if (!tb && !consulta) {
            mostraErro(QStringLiteral("Necessário Ligar ao componente TTB"));
            return;
        }
        TQEPConnection* conexao = XConexao;
        if (!conexao)
            conexao = tb ? static_cast<TQEPConnection*>(tb->Connection()) : consulta->Connection();
        if (conexao) {
            if (resolveDicionario(ds)) {
                if (FJanelaCriada) {
                    CriaComponentesControle(false);
                    if (FDesigning)
                        DefineNomeAutomatico();
                }
                hint = atributo()->hint;
                caption = captionDoDicionario();
            }
        } else if (!FDesigning) {
            mostraErro(QStringLiteral("Necessário connection"));
            return;
        }
        if (FCapionLabel && campo)
            SetLabelCaptionAndHint(caption, hint);
    } catch (const std::exception& erro) {
        mostraErro(QStringLiteral("Erro no componente ControleZOL ActiveChange: ") +
                   platform::errorMessage(erro));
    }
}

bool TQEPControle::dentroDePageControl() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (dynamic_cast<TQEPcxPageControl*>(w))
            return true;
    return false;
}

void TQEPControle::CriaComponentesControle(bool forcar)
{
    if (!(forcar || !dentroDePageControl() || FDesigning))
        return;
    if (!((forcar || !XJaFoiCriadoComponentes) && FJanelaCriada))
        return;
    if (!FDataLink.dataSource())
        return;
    Log log(*this, "CriaComponentesControle");
    platform::DataSet* ds = FDataLink.dataSet();
    if (dynamic_cast<TTB*>(ds) || dynamic_cast<platform::Query*>(ds)) {
        if (XPosTabela == -1)
            resolveDicionario(ds);
        if (const TSatrib* a = atributo()) {
            delete FControle.data();
            delete FCapionLabel.data();
            QLayout* corpoAntigo = layout();
            for (int i = corpoAntigo->count() - 1; i >= 0; --i)
                if (corpoAntigo->itemAt(i)->spacerItem())
                    delete corpoAntigo->takeAt(i);
            const QString tipo = a->TipoControle.toUpper();
            if (tipoControle(tipo) != TipoControle::CheckBox) {
                FCapionLabel = new TQEPcxLabel(this);
                FCapionLabel->setObjectName(QStringLiteral("_CapionLabel"));
                FCapionLabel->setText(captionDoDicionario());
                FCapionLabel->setToolTip(a->hint);
                FCapionLabel->setContentsMargins(0, 1, 0, 0);
                FCapionLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
                static_cast<QVBoxLayout*>(layout())->insertWidget(0, FCapionLabel);
                AplicaSkinEdit(FCapionLabel);
                FCapionLabel->show();
            }
            QWidget* editor = criaEditor(tipo);
            if (editor) {
                FControle = editor;
                if (!tipo.isEmpty())
                    editor->setToolTip(a->hint);
                auto* dbEditor = dynamic_cast<TcxDBEditor*>(editor);
                const bool preenche = dynamic_cast<TQEPcxDBRichEdit*>(editor) ||
                                      dynamic_cast<TQEPcxDBMemo*>(editor) ||
                                      dynamic_cast<TQEPcxDBImage*>(editor);
                auto* corpo = static_cast<QVBoxLayout*>(layout());
                editor->setContentsMargins(0, 1, 0, 0);
                if (auto* rico = dynamic_cast<TQEPcxDBRichEdit*>(editor))
                    rico->setAllowObjects(true);
                if (preenche) {
                    editor->setMinimumHeight(21);
                    corpo->addWidget(editor, 1);
                } else if (dynamic_cast<TQEPcxDBCheckBox*>(editor)) {
                    editor->setFixedHeight(24);
                    corpo->addStretch(1);
                    corpo->addWidget(editor, 0, Qt::AlignBottom);
                } else {
                    editor->setFixedHeight(24);
                    corpo->addWidget(editor, 0, Qt::AlignTop);
                }
                editor->installEventFilter(this);
                if (QWidget* interno = editor->focusProxy())
                    interno->installEventFilter(this);
                if (preenche || dynamic_cast<TQEPcxDBCheckBox*>(editor))
                    editor->setProperty("zolEnterComoTab", false);
                else
                    editor->setProperty("zolEnterComoTab", true);
                dbEditor->setReadOnly(somenteLeitura());
                dbEditor->setDataSource(FDataLink.dataSource());
                dbEditor->setDataField(DataField());
                AplicaSkinEdit(editor);
                editor->show();
                XJaFoiCriadoComponentes = true;
                cresceForaDeLayout();
            }
        }
    }
    if (OnDepoisCriarControles)
        OnDepoisCriarControles(this);
}

QWidget* TQEPControle::criaEditor(const QString& texto)
{
    const TSatrib& a = *atributo();
    if (texto.isEmpty()) {
        if (editorCalculoNoControle(a.Tipo)) {
            auto* calculo = new TQEPcxDBCalcEdit(this);
            if (const int casas = CasasDecimaisDoAtributo(a); casas > 0)
                calculo->setDecimais(casas);
            return calculo;
        }
        return new TQEPcxDBTextEdit(this);
    }
    const std::optional<TipoControle> tipo = tipoControle(texto);
    if (!tipo)
        return nullptr;
    switch (*tipo) {
        case TipoControle::SpinEdit:
            try {
                return new TQEPcxDBSpinEdit(this);
            } catch (const std::exception& erro) {
                MsgInfo(platform::errorMessage(erro), 396, 860);
                return nullptr;
            }
        case TipoControle::CheckBox: {
            auto* caixa = new TQEPcxDBCheckBox(this);
            try {
                const QStringList partes = a.PropriedadeControle.split(QLatin1Char(';'));
                if (partes.size() < 2)
                    throw Exception(QStringLiteral("Valores da caixa de marcação não definidos: ") +
                                    a.PropriedadeControle);
                caixa->ValueChecked = partes.at(0);
                caixa->ValueUnchecked = partes.at(1);
                caixa->DisplayChecked = QStringLiteral("Sim");
                caixa->DisplayUnchecked = QStringLiteral("Não");
                caixa->setLayoutDirection(Qt::LeftToRight);
                caixa->setImmediatePost(true);
                caixa->setText(captionDoDicionario());
            } catch (const std::exception& erro) {
                MsgInfo(platform::errorMessage(erro), 396, 860);
            }
            return caixa;
        }
        case TipoControle::Lista: {
            auto* lista = new TQEPcxDBImageComboBox(this);
            lista->clear();
            for (const TSListaLookup& valor : a.ValoresLista)
                lista->AddItem(valor.Texto, valor.Valor);
            lista->setImmediatePost(true);
            return lista;
        }
        case TipoControle::Pesquisa: {
            auto* pesquisa = new TQEPcxDBButtonEdit(this);
            if (!FAcaoPesquisa) {
                FAcaoPesquisa = new QAction(QStringLiteral("Pesquisar"), this);
                connect(FAcaoPesquisa, &QAction::triggered, this, [this] {
                    rodaComMensagem(QStringLiteral("ExecutaPesquisa"),
                                    [this] { ExecutaPesquisa(FControle, DataField()); });
                });
            }
            pesquisa->AddButton(bkEllipsis);
            pesquisa->setButtonAction(0, FAcaoPesquisa);
            if (XImagensGrid.IndicePesquisa > 0 && XImagensGrid.Imagens)
                pesquisa->setButtonImage(0, XImagensGrid.IndicePesquisa);
            return pesquisa;
        }
        case TipoControle::Data:
        case TipoControle::DataHora: {
            auto* data = new TQEPcxDBDateEdit(this);
            data->setKind(*tipo == TipoControle::Data ? ckDate : ckDateTime);
            return data;
        }
        case TipoControle::Hora:
            return new TQEPcxDBTimeEdit(this);
        case TipoControle::Memo:
            return new TQEPcxDBMemo(this);
        case TipoControle::RTF: {
            auto* rico = new TQEPcxDBRichEdit(this);
            if (!FAcaoRTF) {
                FAcaoRTF = new QAction(QStringLiteral("Editar texto"), this);
                connect(FAcaoRTF, &QAction::triggered, this, [this] {
                    rodaComMensagem(QStringLiteral("EditaRTF"), [this] { EditaRTF(); });
                });
            }
            rico->AddButton(bkEllipsis);
            rico->setButtonAction(0, FAcaoRTF);
            return rico;
        }
        case TipoControle::LookupComboBox: {
            auto* combo = new TQEPcxDBComboBox(this);
            try {
                configuraLookup(combo);
            } catch (...) {
                delete combo;
                throw;
            }
            return combo;
        }
        case TipoControle::Imagem: {
            auto* imagem = new TQEPcxDBImage(this);
            imagem->setFitMode(ModoDeAjuste(a.PropriedadeControle));
            return imagem;
        }
    }
    return nullptr;
}

void TQEPControle::EditaRTF()
{
    if (auto* editor = dynamic_cast<TcxDBEditor*>(FControle.data()))
        editor->PostEditValue();
    const TEditorRTF& editor = editorRTFHook().get();
    if (!editor)
        throw Exception(QStringLiteral("O editor de textos não está disponível neste programa."));
    editor(FDataLink.dataSource(), DataField());
}

void TQEPControle::LimpaComponentes()
{
    delete FControle.data();
    delete FCapionLabel.data();
    XJaFoiCriadoComponentes = false;
    XPosTabela = -1;
    XPosCampo = -1;
}

void TQEPControle::SetLabelCaption(const QString& pCaption)
{
    SetLabelCaptionAndHint(pCaption, QString());
}

void TQEPControle::SetLabelCaptionAndHint(const QString& pCaption, const QString& pHint)
{
    if (!FCapionLabel)
        return;
    FCapionLabel->setText(pCaption);
    FCapionLabel->setToolTip(pHint);
}

void TQEPControle::set_TipoDoDisplay(TTipoDisplay tipo)
{
    F_TipoDoDisplay = tipo;
    const TSatrib* a = atributo();
    if (!a)
        return;
    if (tipoControleEmMaiusculas(a->TipoControle) == TipoControle::CheckBox) {
        if (auto* caixa = dynamic_cast<TQEPcxDBCheckBox*>(FControle.data()))
            caixa->setText(captionDoDicionario());
    } else {
        SetLabelCaptionAndHint(captionDoDicionario(), a->hint);
    }
}

void TQEPControle::set_TipoReadOnly(TTipoReadOnly tipo)
{
    F_TipoReadOnly = tipo;
    if (auto* editor = dynamic_cast<TcxDBEditor*>(FControle.data()))
        editor->setReadOnly(somenteLeitura());
}

void TQEPControle::ForcarCriarComponentes()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            rodaComMensagem(QStringLiteral("CriaComponentesControle"),
                            [this] { CriaComponentesControle(true); });
        },
        Qt::QueuedConnection);
}

void TQEPControle::ForcarPesquisa()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            rodaComMensagem(QStringLiteral("ExecutaPesquisa"),
                            [this] { ExecutaPesquisa(FControle, DataField()); });
        },
        Qt::QueuedConnection);
}

// ---------------------------------------------------------------- window and look

// Placed by hand, the control grows to show its caption and editor whole in the font at
// hand; in a layout the layout sizes it.
void TQEPControle::cresceForaDeLayout()
{
    const QWidget* pai = parentWidget();
    if (pai && pai->layout() && pai->layout()->indexOf(this) >= 0)
        return;
    resize(size().expandedTo(minimumSizeHint()));
}

void TQEPControle::Loaded()
{
    Log log(*this, "Loaded");
    rodaComMensagem(QStringLiteral("Loaded"), [this] { CriaComponentesControle(false); });
    setFlat(false);
    AplicaSkin();
}

void TQEPControle::showEvent(QShowEvent* event)
{
    QGroupBox::showEvent(event);
    if (!FJanelaCriada)
        CreateWnd();
}

void TQEPControle::CreateWnd()
{
    Log log(*this, "CreateWnd");
    FJanelaCriada = true;
    if (platform::DataSource* source = FDataLink.dataSource(); source && source->dataSet()) {
        FInternalDataSource->setDataSet(source->dataSet());
        setDataField(DataField());
    }
    setTitle(QString());
    rodaComMensagem(QStringLiteral("CreateWnd"), [this] { CriaComponentesControle(false); });
    setFlat(false);
}

void TQEPControle::AplicaSkin()
{
    Log log(*this, "AplicaSkin");
    if (FCapionLabel)
        FCapionLabel->setTransparent(true);
    if (!XSkin.isEmpty())
        aplicaSkin(this, XSkin);
    QMetaObject::invokeMethod(
        this, [this] { setFlat(true); }, Qt::QueuedConnection);
}

void TQEPControle::MostraBorda()
{
    Log log(*this, "Mostra Borda");
    if ((!FDesigning || FDataLink.dataSource()) && !TextoVazio(DataField())) {
        delete FBorda.data();
        return;
    }
    if (!FBorda) {
        FBorda = new QFrame(this);
        FBorda->setObjectName(QStringLiteral("BordaPontilhada"));
        FBorda->setStyleSheet(QStringLiteral(
            "QFrame#BordaPontilhada { border: 1px dotted blue; background: transparent; }"));
        FBorda->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    FBorda->setGeometry(rect());
    FBorda->show();
}

void TQEPControle::DefineNomeAutomatico()
{
    if (!FDesigning || !_NomeDoComponenteAutomatico)
        return;
    auto* tb = dynamic_cast<TTB*>(FDataLink.dataSet());
    if (!tb)
        return;
    const QString desejado =
        QStringLiteral("QepCtrl_") + tb->TabelaSemDB() + QLatin1Char('_') + DataField();
    if (TextoVazio(desejado) || desejado == objectName())
        return;
    QWidget* formulario = RetornaFormulario(this);
    auto ocupado = [&](const QString& nome) {
        if (!formulario)
            return false;
        if (formulario->objectName() == nome)
            return true;
        for (QObject* o : formulario->findChildren<QObject*>(nome))
            if (o != this)
                return true;
        return false;
    };
    QString nome = desejado;
    for (int i = 1; ocupado(nome); ++i)
        nome = desejado + QString::number(i);
    if (formulario)
        for (TdxLayoutItem* item : formulario->findChildren<TdxLayoutItem*>())
            if (item->Control() == this)
                item->setObjectName(QStringLiteral("lyt_") + nome);
    setObjectName(nome);
}

// ---------------------------------------------------------------- editor events

bool TQEPControle::eventFilter(QObject* watched, QEvent* event)
{
    if (FDestruindo || !FControle)
        return QGroupBox::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress && FControle->property("zolEnterComoTab").toBool()) {
        auto* tecla = static_cast<QKeyEvent*>(event);
        if ((tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) &&
            tecla->modifiers() == Qt::NoModifier) {
            if (auto* combo = dynamic_cast<TQEPcxDBComboBox*>(FControle.data()))
                combo->Validate();
            if (auto* editor = dynamic_cast<TcxDBEditor*>(FControle.data()))
                editor->PostEditValue();
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(watched, &tab);
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut && !paraUmaLista(static_cast<QFocusEvent&>(*event))) {
        // A typed lookup text is checked against the list before the list goes.
        if (auto* combo = dynamic_cast<TQEPcxDBComboBox*>(FControle.data()))
            combo->Validate();
        aoSairDoEditor();
    }
    return QGroupBox::eventFilter(watched, event);
}

// ---------------------------------------------------------------- screens

void LoadedTela(QWidget* tela)
{
    if (!tela)
        return;
    QList<QWidget*> controles = {tela};
    controles += tela->findChildren<QWidget*>();
    for (const QPointer<QWidget>& controle :
         QList<QPointer<QWidget>>(controles.begin(), controles.end())) {
        QWidget* w = controle.data();
        if (!w)
            continue;
        if (auto* campo = dynamic_cast<TQEPControle*>(w))
            campo->Loaded();
        else if (auto* editor = dynamic_cast<TcxDBEditor*>(w))
            editor->Loaded();
        else if (auto* edit = dynamic_cast<TQEPcxTextEdit*>(w))
            edit->Loaded();
        else if (auto* rotulo = dynamic_cast<TQEPcxLabel*>(w))
            rotulo->Loaded();
        else if (auto* botao = dynamic_cast<TQEPcxButton*>(w))
            botao->Loaded();
        else if (auto* paginas = dynamic_cast<TQEPcxPageControl*>(w))
            paginas->Loaded();
        else if (auto* layout = dynamic_cast<TQEPdxLayoutControl*>(w))
            layout->Loaded();
    }
}

// ---------------------------------------------------------------- made at run time

TQEPControle* CriaQEPControle(QWidget* owner, platform::DataSource* dataSource,
                              const QString& campo, QWidget* parent, int top, int left, int indice,
                              TdxLayoutGroup* grupo)
{
    const int componentes = owner ? int(owner->children().size()) : 0;
    auto* controle = new TQEPControle(owner);
    controle->setObjectName(QStringLiteral("TQEPControle") + QString::number(componentes));
    controle->setDataField(campo);
    controle->setDataSource(dataSource);
    if (dynamic_cast<TQEPdxLayoutControl*>(parent) && grupo) {
        TdxLayoutItem* item = grupo->AddItem(QString(), controle);
        grupo->InsertItem(item, indice);
    } else {
        controle->setParent(parent);
        controle->move(left, top);
    }
    controle->Loaded();
    return controle;
}

}  // namespace zol
