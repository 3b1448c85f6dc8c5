/*
 * Makes the framework's components known to the script engine. One table ties library names to the
 * functions that define creation routines, properties, methods, events and constants; a second
 * list ties class names to factories. Property accessors receive a plain QObject and cast it
 * statically to the class they were registered under. Data sources, data sets and connections are
 * translated at this border: setters turn the script's object into the framework's pointer, and
 * getters give an object back. Both lists last for the whole run and are handed out without
 * copying.
 */
#include "framework/ui/script/FrameworkLibraries.h"

#include <QAction>
#include <utility>

#include "framework/data/Connection.h"
#include "framework/data/ftp/ZOLFtp.h"
#include "framework/library/Exception.h"
#include "framework/ui/controls/QEPControle.h"
#include "framework/ui/controls/QEPcxPageControl.h"
#include "framework/ui/dataaware/FrameSubGrupos.h"
#include "framework/ui/dataaware/TBCheckBox.h"
#include "framework/ui/dataaware/TBComboBox.h"
#include "framework/ui/dataaware/TBCustom.h"
#include "framework/ui/dataaware/TBData.h"
#include "framework/ui/dataaware/TBEdit.h"
#include "framework/ui/dataaware/TBGrid.h"
#include "framework/ui/dataaware/TBImage.h"
#include "framework/ui/dataaware/TBLookupCombo.h"
#include "framework/ui/dataaware/TBNavigator.h"
#include "framework/ui/dataaware/TBRichEdit.h"
#include "framework/ui/dataaware/TBSpinEdit.h"
#include "framework/ui/dataaware/ZOLRecordView.h"
#include "framework/ui/grid/QEPcxGrid.h"
#include "framework/ui/script/ClientDataSetComponents.h"
#include "framework/ui/script/ScriptEvents.h"
#include "framework/ui/script/ScriptLibraries.h"
#include "framework/ui/script/ScriptProperties.h"
#include "framework/ui/script/TableComponents.h"
#include "framework/ui/script/TableSchemaScript.h"
#include "framework/ui/script/WatchedSettings.h"

namespace zol {

// Builds a new dialog for each call and fills it from the component's settings, so a Caption or
// Parent changed between two calls takes effect at the next one, and nothing of the dialog remains
// after it returns.
bool TZOLRecordViewComponente::Execute()
{
    TZOLRecordView dialogo;
    // Fonte is a QPointer: a data source component destroyed since it was assigned reads as null
    // here, and the dialog then gets no source instead of a dangling pointer.
    dialogo.DataSource = Fonte ? FonteDoObjeto(Fonte) : nullptr;
    dialogo.Caption = Caption;
    dialogo.Parent = Parent;
    return dialogo.Execute();
}

namespace {

// The control's data source, as the component that is the data source.
template <class T>
void defineFonte(ScriptEngine& engine)
{
    // T has to offer DataSource() and setDataSource(). The static casts hold because the property
    // is registered under T's own meta-object, so self is expected to be a T or a class derived
    // from it.
    engine.DefineObjectProperty(
        T::staticMetaObject, QStringLiteral("DataSource"), QMetaType::fromType<QObject*>(),
        [](QObject* self) {
            return QVariant::fromValue(ObjetoDaFonte(static_cast<T*>(self)->DataSource()));
        },
        [](QObject* self, const QVariant& valor) {
            QObject* fonte = valor.value<QObject*>();
            // A script's nil skips the conversion and clears the source. Since the conversion is
            // evaluated before setDataSource is entered, an exception from it leaves the control
            // bound as it was.
            static_cast<T*>(self)->setDataSource(fonte ? FonteDoObjeto(fonte) : nullptr);
        });
}

// The part that the data-bound controls share: the creation routine under the given class name,
// and the DataSource property. Libraries add to it whatever else their control needs.
template <class T>
void defineControle(ScriptEngine& engine, const QString& classe)
{
    DefineCriacaoScript<T>(engine, classe);
    defineFonte<T>(engine);
}

void defineConexao(ScriptEngine& e)
{
    using C = TQEPConnection;
    DefinePropriedadeAcessores<C, bool>(
        e, QStringLiteral("_LogAtivo"), [](C& c) { return c._LogAtivo(); },
        [](C& c, bool v) { c.set_LogAtivo(v); });
    // No setter is passed, so scripts can read the path but not assign it.
    e.DefineObjectProperty(
        C::staticMetaObject, QStringLiteral("_CaminhoDoIni"), QMetaType::fromType<QString>(),
        [](QObject* self) { return QVariant(static_cast<C*>(self)->_CaminhoDoIni()); });
    DefineCriacaoScript<TQEPConnection>(e, QStringLiteral("TQEPConnection"));
    DefineCriacaoScript<TConnection>(e, QStringLiteral("TConnection"));
    // The class behind TZOLQuery is TZOLQueryComponente; scripts see only the shorter name, which
    // ClassesScriptFramework uses for it too.
    DefineCriacaoScript<TZOLQueryComponente>(e, QStringLiteral("TZOLQuery"));
}

// The table's settings that hold other objects, and those kept in arrays.
void definePropriedadesTabela(ScriptEngine& e)
{
    using T = TTBComponente;
    const QMetaObject& tipo = T::staticMetaObject;
    const QMetaType objeto = QMetaType::fromType<QObject*>();
    DefinePropriedadeTabela<T>(e, QStringLiteral("_TTBPesquisa"), &T::_TTBPesquisa);
    // An array element has no pointer to member, so these properties go through a getter and a
    // setter, where _TTBPesquisa above needs only its member. Names count from 1 and slots from 0:
    // i = 0 defines _XTabelaRelacionada1 and i = 5 defines _XTabelaRelacionada6. The lambdas copy
    // i because they run after the loop has ended.
    for (size_t i = 0; i < 6; ++i)
        DefinePropriedadeTabela<T>(
            e, QStringLiteral("_XTabelaRelacionada%1").arg(i + 1),
            [i](T& t) { return t._XTabelaRelacionada[i]; },
            [i](T& t, TTB* tabela) { t._XTabelaRelacionada[i] = tabela; });
    // The same shift by one: _EmpresaAgrupar1 stands for slot 0 and _EmpresaAgrupar15 for slot 14.
    // The bound has to agree with the array's length, as the accessors use i as it stands.
    for (size_t i = 0; i < 15; ++i)
        DefinePropriedadeAcessores<T, int>(
            e, QStringLiteral("_EmpresaAgrupar%1").arg(i + 1),
            [i](T& t) { return t._EmpresaAgrupar[i]; },
            [i](T& t, int empresa) { t._EmpresaAgrupar[i] = empresa; });
    e.DefineObjectProperty(
        tipo, QStringLiteral("_ConnectionLocal"), objeto,
        [](QObject* self) {
            return QVariant::fromValue<QObject*>(static_cast<T*>(self)->_ConnectionLocal);
        },
        [](QObject* self, const QVariant& v) {
            QObject* conexao = v.value<QObject*>();
            // The converted connection is what gets stored, while the script's object goes along
            // beside it as a separate argument. A script's nil is not filtered out first, so
            // ConexaoDoObjeto has to accept null for a script to clear the connection.
            AtribuiEnquantoViver(static_cast<T*>(self)->_ConnectionLocal, ConexaoDoObjeto(conexao),
                                 conexao, self, QStringLiteral("_ConnectionLocal"));
        });
    e.DefineObjectProperty(
        tipo, QStringLiteral("DataSetFieldZOL"), objeto,
        [](QObject* self) {
            return QVariant::fromValue(
                ObjetoDoDataSet(static_cast<T*>(self)->DataSetFieldZOL(), self));
        },
        [](QObject* self, const QVariant& v) {
            QObject* pai = v.value<QObject*>();
            auto* tabela = static_cast<T*>(self);
            // The conversion comes before any change to the table, so if it throws, the former
            // link and its watch both stay as they were.
            platform::DataSet* dados = pai ? DataSetDoObjeto(pai) : nullptr;
            tabela->setDataSetFieldZOL(dados);
            // The callback undoes the link only while it is still the one made here. If a script
            // assigned data set A and later B, a callback left from A finds B in place and does
            // nothing. It only compares dados and does not dereference it, because the data set
            // may be gone by then. When the link is cleared, null is passed as the object to
            // watch.
            VigiaAjuste(self, QStringLiteral("DataSetFieldZOL"), dados ? pai : nullptr,
                        [tabela, dados] {
                            if (tabela->DataSetFieldZOL() == dados)
                                tabela->setDataSetFieldZOL(nullptr);
                        });
        });
    // The table's own query, for reading what it runs.
    e.DefineObjectProperty(tipo, QStringLiteral("DataSet"), objeto, [](QObject* self) {
        // The TTB:: prefix picks the base class's member even if the component class declares the
        // same name. The object handed to the script is obtained for this table, passed as self,
        // and there is no setter.
        return QVariant::fromValue(ObjetoDoDataSet(&static_cast<T*>(self)->TTB::DataSet(), self));
    });
    // An action of the screen (TAction), run after every scroll; null once it is gone.
    e.DefineObjectProperty(
        tipo, QStringLiteral("_AfterScrollAction"), objeto,
        [](QObject* self) {
            return QVariant::fromValue(static_cast<T*>(self)->_AfterScrollAction());
        },
        [](QObject* self, const QVariant& v) {
            QObject* objeto_ = v.value<QObject*>();
            auto* acao = qobject_cast<QAction*>(objeto_);
            // Two kinds of null are told apart here: nil from the script leaves objeto_ null too
            // and clears the action, while an object that fails the cast is refused before the
            // table is touched.
            if (objeto_ && !acao)
                throw Exception(
                    QStringLiteral("O objeto %1 não é uma ação").arg(objeto_->objectName()));
            static_cast<T*>(self)->set_AfterScrollAction(acao);
        });
    // Never assigned: what a script gives it is let go.
    e.DefineObjectProperty(
        tipo, QStringLiteral("OnEditError"), objeto,
        [](QObject*) { return QVariant::fromValue<QObject*>(nullptr); },
        [](QObject*, const QVariant&) {});
}

// The table's events a script handles, the screen's own handler running after it.
void defineEventosTabela(ScriptEngine& e)
{
    using T = TTBComponente;
    using Chamada = ScriptEngine::EventCall;
    const QMetaObject& tipo = T::staticMetaObject;
    // The signature text and the argument list built in the handler must agree in number and
    // order, since the script's parameters are filled by position.
    e.DefineObjectEvent(
        tipo, QStringLiteral("OnFieldChange"), QStringLiteral("DataSet: TObject; Field: TObject"),
        EventoDeMembro<T, TFieldChangeEvent>(&T::OnFieldChange, [](Chamada chamada,
                                                                   TFieldChangeEvent anterior) {
            return [chamada, anterior](platform::DataSet& dados, platform::Field& campo) {
                // The script is given the component, not the bare data set, and a field looked up
                // by name through that component. If the data set is no TTBComponente, both
                // arguments are null but the handler is still called.
                auto* tabela = dynamic_cast<TTBComponente*>(&dados);
                QVariantList a{
                    QVariant::fromValue<QObject*>(tabela),
                    QVariant::fromValue(tabela ? tabela->FieldByName(campo.fieldName()) : nullptr)};
                // The script's handler goes first, so it sees the change before the former handler
                // can act on it. That former handler was copied into the lambda, which keeps it
                // callable after the member has been replaced; it may be empty, hence the test.
                chamada(a);
                if (anterior)
                    anterior(dados, campo);
            };
        }));
    e.DefineObjectEvent(tipo, QStringLiteral("DepoisIncremento"),
                        QStringLiteral("Incremento: integer"),
                        EventoDeMembro<T>(&T::DepoisIncremento));
    DefineEventosUserButtom<T>(e);
}

void defineTabela(ScriptEngine& e)
{
    DefineCriacaoScript<TTBComponente>(e, QStringLiteral("TTB"));
    DefineMembrosEsquemaTTB(e);
    definePropriedadesTabela(e);
    defineEventosTabela(e);
    // Enumerators are handed over as integers because pTipoMensagem below is declared as one; the
    // method casts the number back to TTipoMensagem.
    e.DefineConstant(QStringLiteral("tmsgInfo"), int(tmsgInfo));
    e.DefineConstant(QStringLiteral("tmsgConfirmacao"), int(tmsgConfirmacao));
    e.DefineConstant(QStringLiteral("tmsgConfirmacao2"), int(tmsgConfirmacao2));
    // The table's deletion with its message, as the application's code calls it.
    e.DefineObjectMethod(TTBComponente::staticMetaObject, QStringLiteral("ApagaComMensagem"),
                         QStringLiteral("pMsg: string; pTipoMensagem: integer; "
                                        "pIgnoraMensagem: boolean"),
                         true, [](QObject* self, const QVariantList& a) {
                             auto* tb = static_cast<TTBComponente*>(self);
                             // The qualified call runs TTB's own Apaga, past any override or
                             // member of the same name in the component class. Arguments are read
                             // by position: a[0] is the message, a[1] its kind and a[2] the flag
                             // for ignoring it.
                             return QVariant(tb->TTB::Apaga(
                                 a[0].toString(), TTipoMensagem(a[1].toInt()), a[2].toBool()));
                         });
}

void defineFonteDeDados(ScriptEngine& e)
{
    DefineCriacaoScript<TDSComponente>(e, QStringLiteral("TDS"));
}

// The group frame is a row of lookup lists: its connection and data sources go with them.
void defineFrameSubGrupos(ScriptEngine& e)
{
    using Frame = TFrame_SubGrupos;
    e.DefineObjectProperty(
        Frame::staticMetaObject, QStringLiteral("Connection"), QMetaType::fromType<QObject*>(),
        [](QObject* self) {
            return QVariant::fromValue<QObject*>(static_cast<Frame*>(self)->Connection);
        },
        [](QObject* self, const QVariant& valor) {
            QObject* conexao = valor.value<QObject*>();
            // Connection is a plain data member of the frame, so no setter of the frame runs here;
            // the helper is given the member itself, together with the script's object, the frame
            // and the property's name.
            AtribuiEnquantoViver(static_cast<Frame*>(self)->Connection, ConexaoDoObjeto(conexao),
                                 conexao, self, QStringLiteral("Connection"));
        });
    // Defines one data source property from a pointer to member, so the two sources share the same
    // conversion and the same way of being assigned. The property's lambdas copy membro, and the
    // setter also nome, because they outlive this call; e can be held by reference because the
    // helper itself is used only inside this function.
    const auto fonte = [&e](const QString& nome, platform::DataSource* Frame::*membro) {
        e.DefineObjectProperty(
            Frame::staticMetaObject, nome, QMetaType::fromType<QObject*>(),
            [membro](QObject* self) {
                return QVariant::fromValue(ObjetoDaFonte(static_cast<Frame*>(self)->*membro));
            },
            [nome, membro](QObject* self, const QVariant& valor) {
                QObject* objeto = valor.value<QObject*>();
                // Nil is turned into a null source before FonteDoObjeto is reached, so assigning
                // nil clears the member. The name passed last is the property's own, which keeps
                // DataSource and DSEmpresa apart on the same frame.
                AtribuiEnquantoViver(static_cast<Frame*>(self)->*membro,
                                     objeto ? FonteDoObjeto(objeto) : nullptr, objeto, self, nome);
            });
    };
    fonte(QStringLiteral("DataSource"), &Frame::DataSource);
    fonte(QStringLiteral("DSEmpresa"), &Frame::DSEmpresa);
}

void defineLookupCombo(ScriptEngine& e)
{
    defineControle<TTBLookupCombo>(e, QStringLiteral("TTBLookupCombo"));
    // The frame has no row of its own in the library table, so the members added for it, here and
    // just below, reach scripts only when this library is defined.
    defineFrameSubGrupos(e);
    DefinePropriedadeTabela<TFrame_SubGrupos>(e, QStringLiteral("LookupTableClassificacao"),
                                              &TFrame_SubGrupos::LookupTableClassificacao);
    e.DefineObjectEvent(TFrame_SubGrupos::staticMetaObject, QStringLiteral("OnCloseUp"),
                        QStringLiteral("Sender: TObject"),
                        EventoDeMembro<TFrame_SubGrupos>(&TFrame_SubGrupos::OnCloseUp));
    e.DefineObjectProperty(
        TTBLookupCombo::staticMetaObject, QStringLiteral("LookupTable"),
        QMetaType::fromType<QObject*>(),
        [](QObject* self) {
            auto* combo = static_cast<TTBLookupCombo*>(self);
            // The combo is passed along with its data set, as the table properties above pass the
            // table itself.
            return QVariant::fromValue(ObjetoDoDataSet(combo->LookupTable(), combo));
        },
        [](QObject* self, const QVariant& valor) {
            QObject* tabela = valor.value<QObject*>();
            static_cast<TTBLookupCombo*>(self)->setLookupTable(tabela ? DataSetDoObjeto(tabela)
                                                                      : nullptr);
        });
}

// The text a control shows, read only.
template <class T>
void defineTextoLido(ScriptEngine& e)
{
    e.DefineObjectProperty(T::staticMetaObject, QStringLiteral("_Text"),
                           QMetaType::fromType<QString>(),
                           [](QObject* self) { return QVariant(static_cast<T*>(self)->_Text()); });
}

// The edit, and the rich edit of the same family, which has no library of its own.
void defineEdit(ScriptEngine& e)
{
    defineControle<TTBEdit>(e, QStringLiteral("TTBEdit"));
    defineTextoLido<TTBEdit>(e);
    // Only the settings of TTBRichEdit are added, with defineFonte and not defineControle, so no
    // creation routine is defined for it here. Scripts can still create one by class name, since
    // ClassesScriptFramework lists it.
    defineFonte<TTBRichEdit>(e);
    DefinePropriedadeAcessores<TTBRichEdit, QString>(
        e, QStringLiteral("DataField"), [](TTBRichEdit& r) { return r.DataField(); },
        [](TTBRichEdit& r, const QString& v) { r.setDataField(v); });
}

// The code look-up edit: its company table, its search component, the user buttons of its
// search window and the events around a search.
void defineCodigo(ScriptEngine& e)
{
    using C = TTBCustom;
    defineControle<C>(e, QStringLiteral("TTBCustom"));
    DefinePropriedadeTabela<C>(e, QStringLiteral("_TBEmpresa"), &C::_TBEmpresa);
    e.DefineObjectProperty(
        C::staticMetaObject, QStringLiteral("_Pesquisa"), QMetaType::fromType<QObject*>(),
        [](QObject* self) { return QVariant::fromValue(static_cast<C*>(self)->_Pesquisa()); },
        [](QObject* self, const QVariant& v) {
            // The search component is passed on as a plain QObject, nil included, so what is
            // acceptable is for set_Pesquisa to decide.
            static_cast<C*>(self)->set_Pesquisa(v.value<QObject*>());
        });
    DefinePropriedadeMembro<C>(e, QStringLiteral("_Grid"), &C::_Grid);
    DefineEventosUserButtom<C>(e);
    e.DefineObjectEvent(C::staticMetaObject, QStringLiteral("OnInitDialog"),
                        QStringLiteral("Sender: TObject"), EventoDeMembro<C>(&C::OnInitDialog));
    e.DefineObjectEvent(C::staticMetaObject, QStringLiteral("CloseUp"),
                        QStringLiteral("Sender: TObject; Accept: Boolean"),
                        EventoDeMembro<C>(&C::CloseUp));
}

void defineGradeTB(ScriptEngine& e)
{
    defineControle<TTBGrid>(e, QStringLiteral("TTBGrid"));
    DefinePropriedadeAcessores<TTBGrid, int>(
        e, QStringLiteral("_Aparencia"), [](TTBGrid& g) { return int(g._Aparencia()); },
        [](TTBGrid& g, int v) {
            // The check comes before the cast, so a number that names neither appearance throws
            // and leaves the grid unchanged. A new appearance has to be added both here and to the
            // constants below, or scripts could not select it.
            if (v != TAClassico && v != TAAzul)
                throw Exception(QStringLiteral("Aparência inválida: %1").arg(v));
            g.set_Aparencia(TAparencia(v));
        });
    e.DefineConstant(QStringLiteral("TAClassico"), int(TAClassico));
    e.DefineConstant(QStringLiteral("TAAzul"), int(TAAzul));
}

void defineNavegador(ScriptEngine& e)
{
    defineControle<TTBNavigator>(e, QStringLiteral("TTBNavigator"));
    // Values follow from position: nbFirst is 0, nbLast 3, nbInsert 4, nbPost 7, nbRefresh 9 and
    // nbLocate 15. A name put in the middle would shift all those after it and change what scripts
    // pass for them, so the order is part of what scripts rely on.
    int estilo = 0;
    for (const char* nome :
         {"nbFirst", "nbPrior", "nbNext", "nbLast", "nbInsert", "nbDelete", "nbEdit", "nbPost",
          "nbCancel", "nbRefresh", "nbPriorPage", "nbNextPage", "nbSaveBookmark",
          "nbRestoreBookmark", "nbCustom", "nbLocate"})
        e.DefineConstant(QString::fromLatin1(nome), estilo++);
}

void defineRecordView(ScriptEngine& e)
{
    DefineCriacaoScript<TZOLRecordViewComponente>(e, QStringLiteral("TZOLRecordView"));
    e.DefineObjectProperty(
        TZOLRecordViewComponente::staticMetaObject, QStringLiteral("DataSource"),
        QMetaType::fromType<QObject*>(),
        [](QObject* self) {
            // The script gets back the very object it assigned, or nil once that object has been
            // destroyed, because the QPointer clears itself.
            return QVariant::fromValue<QObject*>(
                static_cast<TZOLRecordViewComponente*>(self)->Fonte);
        },
        [](QObject* self, const QVariant& valor) {
            QObject* fonte = valor.value<QObject*>();
            // The conversion is done here only for its refusal, and its result is dropped: an
            // unsuitable object fails at the assignment and not later in Execute, and the former
            // source stays. The component keeps the script's object, and Execute converts it again
            // when the dialog is shown.
            if (fonte)
                FonteDoObjeto(fonte);  // refuses what is no data source
            static_cast<TZOLRecordViewComponente*>(self)->Fonte = fonte;
        });
}

void defineFtp(ScriptEngine& e)
{
    DefineCriacaoScript<TZOL_Ftp>(e, QStringLiteral("TZOL_Ftp"));
    DefinePropriedadeTabela<TZOL_Ftp>(e, QStringLiteral("_TabelaEmpresa"),
                                      &TZOL_Ftp::_TabelaEmpresa);
}

// Rows hold two names and the function that defines the library. A lambda without captures fits
// the same field as a named function, so libraries of a line or two are written in place. A
// definer has no effect unless a row leads to it, directly or through another definer.
const DefinicaoBibliotecaScript bibliotecas[] = {
    {"TatQEPConnectionLibrary", "QEPConnection", &defineConexao},
    {"TatTBLibrary", "TB", &defineTabela},
    {"TatTBLookupComboLibrary", "TBLookupCombo", &defineLookupCombo},
    {"TatDSLibrary", "DS", &defineFonteDeDados},
    {"TatTBGridLibrary", "TBGrid", &defineGradeTB},
    {"TatTBEditLibrary", "TBEdit", &defineEdit},
    {"TatTBComboBoxLibrary", "TBComboBox",
     [](ScriptEngine& e) {
         defineControle<TTBComboBox>(e, QStringLiteral("TTBComboBox"));
         defineTextoLido<TTBComboBox>(e);
     }},
    {"TatTBCustomLibrary", "TBCustom", &defineCodigo},
    {"TatTBNavigatorLibrary", "TBNavigator", &defineNavegador},
    {"TatTBSpinEditLibrary", "TBSpinEdit",
     [](ScriptEngine& e) { defineControle<TTBSpinEdit>(e, QStringLiteral("TTBSpinEdit")); }},
    {"TatZOLRecordViewLibrary", "ZOLRecordView", &defineRecordView},
    {"TatZOL_FtpLibrary", "ZOL_Ftp", &defineFtp},
    {"TatTBDataLibrary", "TBData",
     [](ScriptEngine& e) { defineControle<TTBData>(e, QStringLiteral("TTBData")); }},
    {"TatTBCheckBoxLibrary", "TBCheckBox",
     [](ScriptEngine& e) {
         defineControle<TTBCheckBox>(e, QStringLiteral("TTBCheckBox"));
         // These two are data members, not getter and setter pairs, so a pointer to each is
         // enough.
         DefinePropriedadeMembro<TTBCheckBox>(e, QStringLiteral("AlwaysTransparent"),
                                              &TTBCheckBox::AlwaysTransparent);
         DefinePropriedadeMembro<TTBCheckBox>(e, QStringLiteral("DisableThemes"),
                                              &TTBCheckBox::DisableThemes);
     }},
    {"TatTBImageLibrary", "TBImage",
     [](ScriptEngine& e) { defineControle<TTBImage>(e, QStringLiteral("TTBImage")); }},
};

}  // namespace

std::span<const DefinicaoBibliotecaScript> BibliotecasScriptFramework()
{
    // The span only views the static array: it stays valid for the whole run, and the caller has
    // nothing to free.
    return bibliotecas;
}

const QList<QPair<QString, FabricaComponente>>& ClassesScriptFramework()
{
    // Built at the first call and shared afterwards, so the returned reference stays valid. Five
    // classes can be created by name although the library table above defines no creation routine
    // for them: TTBRichEdit, TFrame_SubGrupos, TQEPControle, TQEPcxPageControl and TQEPcxGrid. A
    // class that scripts should create both ways needs an entry here and a DefineCriacaoScript
    // call.
    static const QList<QPair<QString, FabricaComponente>> classes{
        {QStringLiteral("TQEPConnection"), FabricaDe<TQEPConnection>()},
        {QStringLiteral("TConnection"), FabricaDe<TConnection>()},
        {QStringLiteral("TZOLQuery"), FabricaDe<TZOLQueryComponente>()},
        {QStringLiteral("TTB"), FabricaDe<TTBComponente>()},
        {QStringLiteral("TDS"), FabricaDe<TDSComponente>()},
        {QStringLiteral("TTBLookupCombo"), FabricaDe<TTBLookupCombo>()},
        {QStringLiteral("TTBGrid"), FabricaDe<TTBGrid>()},
        {QStringLiteral("TTBEdit"), FabricaDe<TTBEdit>()},
        {QStringLiteral("TTBComboBox"), FabricaDe<TTBComboBox>()},
        {QStringLiteral("TTBCustom"), FabricaDe<TTBCustom>()},
        {QStringLiteral("TTBNavigator"), FabricaDe<TTBNavigator>()},
        {QStringLiteral("TTBSpinEdit"), FabricaDe<TTBSpinEdit>()},
        {QStringLiteral("TZOLRecordView"), FabricaDe<TZOLRecordViewComponente>()},
        {QStringLiteral("TZOL_Ftp"), FabricaDe<TZOL_Ftp>()},
        {QStringLiteral("TTBData"), FabricaDe<TTBData>()},
        {QStringLiteral("TTBCheckBox"), FabricaDe<TTBCheckBox>()},
        {QStringLiteral("TTBImage"), FabricaDe<TTBImage>()},
        {QStringLiteral("TTBRichEdit"), FabricaDe<TTBRichEdit>()},
        {QStringLiteral("TFrame_SubGrupos"), FabricaDe<TFrame_SubGrupos>()},
        {QStringLiteral("TQEPControle"), FabricaDe<TQEPControle>()},
        {QStringLiteral("TQEPcxPageControl"), FabricaDe<TQEPcxPageControl>()},
        {QStringLiteral("TQEPcxGrid"), FabricaDe<TQEPcxGrid>()},
    };
    return classes;
}

}  // namespace zol
