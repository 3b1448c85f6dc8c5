#include "framework/ui/script/FrameworkLibraries.h"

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
#include "framework/ui/script/ScriptLibraries.h"
#include "framework/ui/script/TableComponents.h"
#include "framework/ui/script/TableSchemaScript.h"

namespace zol {

bool TZOLRecordViewComponente::Execute()
{
    TZOLRecordView dialogo;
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
    engine.DefineObjectProperty(
        T::staticMetaObject, QStringLiteral("DataSource"),
        [](QObject* self) {
            return QVariant::fromValue(ObjetoDaFonte(static_cast<T*>(self)->DataSource()));
        },
        [](QObject* self, const QVariant& valor) {
            QObject* fonte = valor.value<QObject*>();
            static_cast<T*>(self)->setDataSource(fonte ? FonteDoObjeto(fonte) : nullptr);
        });
}

template <class T>
void defineControle(ScriptEngine& engine, const QString& classe)
{
    DefineCriacaoScript<T>(engine, classe);
    defineFonte<T>(engine);
}

void defineConexao(ScriptEngine& e)
{
    DefineCriacaoScript<TQEPConnection>(e, QStringLiteral("TQEPConnection"));
    DefineCriacaoScript<TConnection>(e, QStringLiteral("TConnection"));
    DefineCriacaoScript<TZOLQueryComponente>(e, QStringLiteral("TZOLQuery"));
}

void defineTabela(ScriptEngine& e)
{
    DefineCriacaoScript<TTBComponente>(e, QStringLiteral("TTB"));
    DefineMembrosEsquemaTTB(e);
    e.DefineConstant(QStringLiteral("tmsgInfo"), int(tmsgInfo));
    e.DefineConstant(QStringLiteral("tmsgConfirmacao"), int(tmsgConfirmacao));
    e.DefineConstant(QStringLiteral("tmsgConfirmacao2"), int(tmsgConfirmacao2));
    // The table's deletion with its message, as the application's code calls it.
    e.DefineObjectMethod(TTBComponente::staticMetaObject, QStringLiteral("ApagaComMensagem"),
                         QStringLiteral("pMsg: string; pTipoMensagem: integer; "
                                        "pIgnoraMensagem: boolean"),
                         true, [](QObject* self, const QVariantList& a) {
                             auto* tb = static_cast<TTBComponente*>(self);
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
        Frame::staticMetaObject, QStringLiteral("Connection"),
        [](QObject* self) {
            return QVariant::fromValue<QObject*>(static_cast<Frame*>(self)->Connection);
        },
        [](QObject* self, const QVariant& valor) {
            static_cast<Frame*>(self)->Connection = ConexaoDoObjeto(valor.value<QObject*>());
        });
    const auto fonte = [&e](const QString& nome, platform::DataSource* Frame::*membro) {
        e.DefineObjectProperty(
            Frame::staticMetaObject, nome,
            [membro](QObject* self) {
                return QVariant::fromValue(ObjetoDaFonte(static_cast<Frame*>(self)->*membro));
            },
            [membro](QObject* self, const QVariant& valor) {
                QObject* objeto = valor.value<QObject*>();
                static_cast<Frame*>(self)->*membro = objeto ? FonteDoObjeto(objeto) : nullptr;
            });
    };
    fonte(QStringLiteral("DataSource"), &Frame::DataSource);
    fonte(QStringLiteral("DSEmpresa"), &Frame::DSEmpresa);
}

void defineLookupCombo(ScriptEngine& e)
{
    defineControle<TTBLookupCombo>(e, QStringLiteral("TTBLookupCombo"));
    defineFrameSubGrupos(e);
    e.DefineObjectProperty(
        TTBLookupCombo::staticMetaObject, QStringLiteral("LookupTable"),
        [](QObject* self) {
            auto* combo = static_cast<TTBLookupCombo*>(self);
            return QVariant::fromValue(ObjetoDoDataSet(combo->LookupTable(), combo));
        },
        [](QObject* self, const QVariant& valor) {
            QObject* tabela = valor.value<QObject*>();
            static_cast<TTBLookupCombo*>(self)->setLookupTable(tabela ? DataSetDoObjeto(tabela)
                                                                      : nullptr);
        });
}

void defineNavegador(ScriptEngine& e)
{
    defineControle<TTBNavigator>(e, QStringLiteral("TTBNavigator"));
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
        [](QObject* self) {
            return QVariant::fromValue<QObject*>(
                static_cast<TZOLRecordViewComponente*>(self)->Fonte);
        },
        [](QObject* self, const QVariant& valor) {
            QObject* fonte = valor.value<QObject*>();
            if (fonte)
                FonteDoObjeto(fonte);  // refuses what is no data source
            static_cast<TZOLRecordViewComponente*>(self)->Fonte = fonte;
        });
}

void defineFtp(ScriptEngine& e)
{
    DefineCriacaoScript<TZOL_Ftp>(e, QStringLiteral("TZOL_Ftp"));
    e.DefineObjectProperty(
        TZOL_Ftp::staticMetaObject, QStringLiteral("_TabelaEmpresa"),
        [](QObject* self) {
            TTB* tabela = static_cast<TZOL_Ftp*>(self)->_TabelaEmpresa;
            return QVariant::fromValue(tabela ? dynamic_cast<QObject*>(tabela) : nullptr);
        },
        [](QObject* self, const QVariant& valor) {
            static_cast<TZOL_Ftp*>(self)->_TabelaEmpresa = TabelaDoObjeto(valor.value<QObject*>());
        });
}

const DefinicaoBibliotecaScript bibliotecas[] = {
    {"TatQEPConnectionLibrary", "QEPConnection", &defineConexao},
    {"TatTBLibrary", "TB", &defineTabela},
    {"TatTBLookupComboLibrary", "TBLookupCombo", &defineLookupCombo},
    {"TatDSLibrary", "DS", &defineFonteDeDados},
    {"TatTBGridLibrary", "TBGrid",
     [](ScriptEngine& e) { defineControle<TTBGrid>(e, QStringLiteral("TTBGrid")); }},
    {"TatTBEditLibrary", "TBEdit",
     [](ScriptEngine& e) { defineControle<TTBEdit>(e, QStringLiteral("TTBEdit")); }},
    {"TatTBComboBoxLibrary", "TBComboBox",
     [](ScriptEngine& e) { defineControle<TTBComboBox>(e, QStringLiteral("TTBComboBox")); }},
    {"TatTBCustomLibrary", "TBCustom",
     [](ScriptEngine& e) { defineControle<TTBCustom>(e, QStringLiteral("TTBCustom")); }},
    {"TatTBNavigatorLibrary", "TBNavigator", &defineNavegador},
    {"TatTBSpinEditLibrary", "TBSpinEdit",
     [](ScriptEngine& e) { defineControle<TTBSpinEdit>(e, QStringLiteral("TTBSpinEdit")); }},
    {"TatZOLRecordViewLibrary", "ZOLRecordView", &defineRecordView},
    {"TatZOL_FtpLibrary", "ZOL_Ftp", &defineFtp},
    {"TatTBDataLibrary", "TBData",
     [](ScriptEngine& e) { defineControle<TTBData>(e, QStringLiteral("TTBData")); }},
    {"TatTBCheckBoxLibrary", "TBCheckBox",
     [](ScriptEngine& e) { defineControle<TTBCheckBox>(e, QStringLiteral("TTBCheckBox")); }},
    {"TatTBImageLibrary", "TBImage",
     [](ScriptEngine& e) { defineControle<TTBImage>(e, QStringLiteral("TTBImage")); }},
};

}  // namespace

std::span<const DefinicaoBibliotecaScript> BibliotecasScriptFramework()
{
    return bibliotecas;
}

const QList<QPair<QString, FabricaComponente>>& ClassesScriptFramework()
{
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
