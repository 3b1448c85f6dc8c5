// The function library's routines that act on screens, controls, pictures and the mail
// editor, as scripts call them.

#include <QAction>
#include <QMenu>
#include <QObject>

#include "framework/data/QEPConnection.h"
#include "framework/library/AnsiText.h"
#include "framework/library/Exception.h"
#include "framework/library/Images.h"
#include "framework/library/MailEditor.h"
#include "framework/ui/controls/FirstPage.h"
#include "framework/ui/controls/LookAndFeel.h"
#include "framework/ui/controls/QEPControle.h"
#include "framework/ui/controls/QEPdxLayoutControl.h"
#include "framework/ui/dataaware/TBEdit.h"
#include "framework/ui/dataaware/TBRichEdit.h"
#include "framework/ui/grid/GridTableView.h"
#include "framework/ui/grid/QEPcxGrid.h"
#include "framework/ui/plugin/TFMCadPlugin.h"
#include "framework/ui/routines/Screens.h"
#include "framework/ui/script/FuncoesLibrary.h"
#include "framework/ui/script/ScriptEvents.h"
#include "framework/ui/script/ScriptProperties.h"
#include "framework/ui/script/ScriptRoutines.h"
#include "framework/ui/script/TableComponents.h"
#include "framework/ui/search/BudgetColumns.h"

namespace zol {

// The picture ResizeImageFromFile makes, as the script's own object: its size, its
// quality and saving it.
class TJPEGImageScript : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Width READ Width)
    Q_PROPERTY(int Height READ Height)
    Q_PROPERTY(int CompressionQuality READ CompressionQuality WRITE setCompressionQuality)
public:
    // Takes over the picture and keeps it until this object is destroyed. The picture must not be
    // null, since the accessors use it without a test; ResizeImageFromFile below wraps a result
    // only when there is one.
    explicit TJPEGImageScript(std::unique_ptr<TJPEGImage> imagem) : m_imagem(std::move(imagem))
    {
        // The object is made without a parent, so no parent will delete it; this dynamic property
        // marks it as the script's own.
        setProperty("zolScriptOwned", true);
    }
    int Width() const { return m_imagem->Width(); }
    int Height() const { return m_imagem->Height(); }
    int CompressionQuality() const { return m_imagem->CompressionQuality(); }
    void setCompressionQuality(int qualidade) { m_imagem->setCompressionQuality(qualidade); }
    Q_INVOKABLE bool SaveToFile(const QString& arquivo) const
    {
        return m_imagem->SaveToFile(arquivo);
    }

private:
    std::unique_ptr<TJPEGImage> m_imagem;
};

namespace {

using Args = QVariantList;

// The object a script hands over as the class a routine takes; nil stays null, anything
// else is refused naming what was expected.
template <class T>
T* objetoDe(const QVariant& valor, const char* esperado)
{
    // A variant that holds no object at all, such as the number 5, also reads as null here and
    // takes the same path as nil.
    QObject* objeto = valor.value<QObject*>();
    if (!objeto)
        return nullptr;
    // The cast goes by the meta-object, so T has to be a class with Q_OBJECT; an object of a class
    // derived from T is accepted.
    T* tipado = qobject_cast<T*>(objeto);
    if (!tipado)
        throw Exception(QStringLiteral("O objeto %1 não é %2")
                            .arg(objeto->objectName(), QString::fromUtf8(esperado)));
    return tipado;
}

// For arguments a routine cannot do without: a wrong type is refused by objetoDe and nil is
// refused here, so callers can take the reference without testing it.
template <class T>
T& exigido(const QVariant& valor, const char* esperado)
{
    T* objeto = objetoDe<T>(valor, esperado);
    if (!objeto)
        throw Exception(
            QStringLiteral("Esperado %1, recebido nil").arg(QString::fromUtf8(esperado)));
    return *objeto;
}

// Nil gives a null source and no error. A caller that needs a source tests for it, as
// CriaQEPControle does below; the others pass the null on.
platform::DataSource* fonte(const QVariant& valor)
{
    QObject* objeto = valor.value<QObject*>();
    return objeto ? FonteDoObjeto(objeto) : nullptr;
}

// A grid's view as the routine takes it: the view itself, or a grid's active view.
GridTableView& visao(const QVariant& valor)
{
    // The grid is tried first because it stands for its view and is not one itself. Nil and other
    // objects fail this cast and fall through to the last line, which accepts a view or throws. A
    // grid without an active view throws at once, so the reference returned always names a real
    // view.
    if (auto* grade = qobject_cast<TQEPcxGrid*>(valor.value<QObject*>())) {
        if (GridTableView* ativa = grade->activeView())
            return *ativa;
        throw Exception(QStringLiteral("A grade %1 não tem visão").arg(grade->objectName()));
    }
    return exigido<GridTableView>(valor, "uma visão de grade");
}

// The field-bound control, made by CriaQEPControle or CriarComponente: its data source, its
// settings and the events of its searches and extra buttons.
void defineControleDeCampo(ScriptEngine& e)
{
    using C = TQEPControle;
    e.DefineObjectProperty(
        TQEPControle::staticMetaObject, QStringLiteral("DataSource"),
        QMetaType::fromType<QObject*>(),
        [](QObject* self) {
            return QVariant::fromValue(
                ObjetoDaFonte(static_cast<TQEPControle*>(self)->DataSource()));
        },
        [](QObject* self, const QVariant& valor) {
            // fonte() covers both cases: nil clears the source, and an object is converted before
            // the control is changed.
            static_cast<TQEPControle*>(self)->setDataSource(fonte(valor));
        });
    DefinePropriedadeMembro<C>(e, QStringLiteral("_NomeDoComponenteAutomatico"),
                               &C::_NomeDoComponenteAutomatico);
    DefinePropriedadeAcessores<C, int>(
        e, QStringLiteral("_TipoReadOnly"), [](C& c) { return int(c._TipoReadOnly()); },
        [](C& c, int v) {
            // This takes troDefinidoFrameWork and troForcarReadOnlyFalse as the lowest and highest
            // kinds. One added outside that range would be refused until the bounds are moved.
            if (v < troDefinidoFrameWork || v > troForcarReadOnlyFalse)
                throw Exception(QStringLiteral("Tipo de somente leitura inválido: %1").arg(v));
            c.set_TipoReadOnly(TTipoReadOnly(v));
        });
    DefinePropriedadeAcessores<C, int>(
        e, QStringLiteral("_TipoDoDisplay"), [](C& c) { return int(c._TipoDoDisplay()); },
        [](C& c, int v) {
            // The two displays are compared one by one, so this check, unlike the range above,
            // does not depend on how they are numbered.
            if (v != tpdCompleto && v != tpdAbreviado)
                throw Exception(QStringLiteral("Tipo de display inválido: %1").arg(v));
            c.set_TipoDoDisplay(TTipoDisplay(v));
        });
    // The first entry names std::pair so that the list's type can be deduced; the entries in bare
    // braces then take that type.
    for (auto [nome, valor] : {std::pair{"troDefinidoFrameWork", int(troDefinidoFrameWork)},
                               {"troForcarReadOnlyTrue", int(troForcarReadOnlyTrue)},
                               {"troForcarReadOnlyFalse", int(troForcarReadOnlyFalse)},
                               {"tpdCompleto", int(tpdCompleto)},
                               {"tpdAbreviado", int(tpdAbreviado)}})
        e.DefineConstant(QString::fromLatin1(nome), valor);
    // What it built: read only.
    e.DefineObjectProperty(
        C::staticMetaObject, QStringLiteral("_CapionLabel"), QMetaType::fromType<QObject*>(),
        [](QObject* self) {
            return QVariant::fromValue<QObject*>(static_cast<C*>(self)->_CapionLabel());
        });
    e.DefineObjectProperty(
        C::staticMetaObject, QStringLiteral("_Controle"), QMetaType::fromType<QObject*>(),
        [](QObject* self) {
            return QVariant::fromValue<QObject*>(static_cast<C*>(self)->_Controle());
        });

    DefineEventosDePesquisa<C>(e);
    const QMetaObject& tipo = C::staticMetaObject;
    e.DefineObjectEvent(tipo, QStringLiteral("OnBotoesAdicionaisClick"),
                        QStringLiteral("Sender: TObject; ATag: integer"),
                        EventoDeMembro<C>(&C::OnBotoesAdicionaisClick));
    e.DefineObjectEvent(tipo, QStringLiteral("OnDepoisCriarControles"),
                        QStringLiteral("Sender: TObject"),
                        EventoDeMembro<C>(&C::OnDepoisCriarControles));
}

void defineTelasEControles(ScriptEngine& e)
{
    DefineProcedimento(e, "AtivaPrimeiraAba", "pTela: TComponent", [](const Args& a) {
        // Nil is let through as a null screen; only an object that is no widget is refused.
        AtivaPrimeiraAba(objetoDe<QWidget>(a[0], "uma tela"));
    });
    DefineProcedimento(e, "AplicaSkinComponente", "pComponente: TComponent",
                       [](const Args& a) { AplicaSkinComponente(a[0].value<QObject*>()); });
    DefineProcedimento(e, "AplicaSkinEdit", "pEdit: TComponent", [](const Args& a) {
        // Nil is skipped without a message, while an object that is no widget throws inside
        // objetoDe.
        if (QWidget* edit = objetoDe<QWidget>(a[0], "um controle"))
            AplicaSkinEdit(edit);
    });
    DefineProcedimento(e, "EstiloEdit", "pEdit: TComponent",
                       [](const Args& a) { EstiloEdit(objetoDe<TTBEdit>(a[0], "um TTBEdit")); });
    // The last two parameters have defaults, so a script may leave them off. The handler reads
    // a[6] and a[7] all the same and counts on the list arriving with 0 and nil filled in.
    DefineFuncao(e, "CriaQEPControle",
                 "pOwner: TComponent; pDataSource: TComponent; pCampo: string; pParent: "
                 "TComponent; pTop: integer; pLeft: integer; pIndice: integer = 0; pGrupo: "
                 "TComponent = nil",
                 [](const Args& a) {
                     // Owner and data source are checked first, then the parent and the group
                     // while the call's arguments are evaluated. A refusal of any of them
                     // therefore comes before the control is created, and none is left half made.
                     QWidget& dono = exigido<QWidget>(a[0], "um controle");
                     platform::DataSource* dados = fonte(a[1]);
                     if (!dados)
                         throw Exception(QStringLiteral("CriaQEPControle: sem fonte de dados"));
                     TQEPControle* controle = CriaQEPControle(
                         &dono, dados, a[2].toString(), &exigido<QWidget>(a[3], "um controle"),
                         a[4].toInt(), a[5].toInt(), a[6].toInt(),
                         objetoDe<TdxLayoutGroup>(a[7], "um grupo de layout"));
                     // A control a script puts on a screen shows, also on one already shown.
                     controle->show();
                     // Stored as QObject* and not as the control's own type, since that is the
                     // type these routines read their object arguments back as.
                     return QVariant::fromValue<QObject*>(controle);
                 });
    defineControleDeCampo(e);
    DefineProcedimento(
        e, "EsconderColunasValorOrcamento",
        "pView: TComponent; pConexao: TComponent; pNomesComTabela: boolean", [](const Args& a) {
            // When the script passes a grid, the view used is the one active at the time of the
            // call. The connection is required, so nil throws.
            EsconderColunasValorOrcamento(
                visao(a[0]), &exigido<TQEPConnection>(a[1], "uma conexão"), a[2].toBool());
        });
    DefineProcedimento(e, "CadatraPlugin", "pDataSource: TComponent",
                       [](const Args& a) { CadatraPlugin(fonte(a[0])); });
    // The key back: the same character when a numeric field takes it, #0 when not.
    DefineFuncao(e, "VerificaTeclaNumerica", "pTecla: char", [](const Args& a) {
        // A char arrives as text and only its first character counts: "7x" is checked as "7", and
        // empty text as the null character.
        const QString texto = a[0].toString();
        QChar tecla = texto.isEmpty() ? QChar() : texto.front();
        // The routine changes tecla in place, so the answer has to be read from the variable after
        // the call.
        VerificaTeclaNumerica(tecla);
        return QVariant(QString(tecla));
    });
    DefineProcedimento(e, "AdicionaMenu", "pMenu: TComponent; pItem: TComponent",
                       [](const Args& a) {
                           // Both are required: nil for the menu or the item throws before the
                           // menu is touched.
                           AdicionaMenu(&exigido<QMenu>(a[0], "um menu"),
                                        &exigido<QAction>(a[1], "um item de menu"));
                       });
}

void defineTextoRicoEImagens(ScriptEngine& e)
{
    DefineFuncao(
        e, "LimpaFormatacaoRichEdit", "pDataSource: TComponent; pCampo: string", [](const Args& a) {
            // The routine answers with ANSI text, which fromAnsi turns into the QString that the
            // script's value holds.
            return QVariant(fromAnsi(LimpaFormatacaoRichEdit(fonte(a[0]), a[1].toString())));
        });
    // The picture is the script's; null when the file is missing or unreadable (the user
    // has been told).
    DefineFuncao(e, "ResizeImageFromFile",
                 "pArquivo: string; pLargura: integer; pAltura: integer; pProporcional: boolean",
                 [](const Args& a) {
                     std::unique_ptr<TJPEGImage> imagem = ResizeImageFromFile(
                         a[0].toString(), a[1].toInt(), a[2].toInt(), a[3].toBool());
                     // Only a real picture is moved into a script object. Otherwise the variant
                     // holds a null QObject*, which the script can compare with nil.
                     return QVariant::fromValue<QObject*>(
                         imagem ? new TJPEGImageScript(std::move(imagem)) : nullptr);
                 });
}

// The mail editor's routines take their texts in and out: scripts get the edited texts
// back as the result, null when the user did not confirm.
void defineEditorEmail(ScriptEngine& e)
{
    DefineFuncao(e, "EditorHtml", "pHtml: string", [](const Args& a) {
        // A copy is needed because the argument list is constant and the editor writes into the
        // text it is given. A user who empties the text and confirms gives an empty string, which
        // stays distinct from the null of an unconfirmed edit.
        QString html = a[0].toString();
        return EditorHtml(html) ? QVariant(html) : QVariant();
    });
    DefineFuncao(
        e, "EnviaMailTela",
        "pPara: string; pAssunto: string; pCorpo: string; pMostrar: boolean; pAnexos: "
        "variant; pAssinatura: string",
        [](const Args& a) {
            // Recipient, subject, body and attachments are local copies that the editor may
            // change, and they are returned below. The show flag and the signature only go in, so
            // they are read directly in the call.
            QString para = a[0].toString();
            QString assunto = a[1].toString();
            QString corpo = a[2].toString();
            // A list is taken as it is, and a single string becomes a list of one: "a.pdf" gives
            // one attachment. Nil gives an empty list.
            QStringList anexos = a[4].toStringList();
            if (!EnviaMailTela(para, assunto, corpo, a[3].toBool(), anexos, a[5].toString()))
                return QVariant();
            // Scripts find the edited values by these keys, so renaming one breaks the scripts
            // that read it.
            return QVariant(QVariantMap{{QStringLiteral("Para"), para},
                                        {QStringLiteral("Assunto"), assunto},
                                        {QStringLiteral("Corpo"), corpo},
                                        {QStringLiteral("Anexos"), anexos}});
        });
}

}  // namespace

// The one entry point for these routines. The properties and events of TQEPControle come in
// through defineTelasEControles, beside the routine that creates the control, so leaving that call
// out would remove both.
void DefineFuncoesInterface(ScriptEngine& engine)
{
    defineTelasEControles(engine);
    defineTextoRicoEImagens(engine);
    defineEditorEmail(engine);
}

}  // namespace zol

#include "FuncoesInterface.moc"
