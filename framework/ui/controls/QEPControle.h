#pragma once

#include <QAction>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "framework/ui/controls/LookAndFeel.h"
#include "framework/ui/controls/QEPcxControls.h"
#include "framework/ui/fields/SearchEvents.h"
#include "platform/core/Hook.h"
#include "platform/dataset/FieldDataLink.h"

class QFrame;

namespace platform {
class DataSet;
class DataSource;
class Field;
}  // namespace platform

namespace zol {

class TdxLayoutGroup;
class TZOLQuery;
struct TSatrib;

enum TTipoReadOnly { troDefinidoFrameWork, troForcarReadOnlyTrue, troForcarReadOnlyFalse };
enum TTipoDisplay { tpdCompleto, tpdAbreviado };

using TDepoisCriarControles = std::function<void(QObject* Sender)>;
using TBotoesAdicionaisClick = std::function<void(QObject* Sender, int ATag)>;

// A box bound to one field of a table or framework query that builds, inside itself, a
// caption and the editor the data dictionary asks for: the field's control type picks the
// editor, its control properties configure it, and its description, hint, abbreviation and
// read-only flag fill the caption and the editor. A screen sets DataSource and DataField.
//
// The editor is built once the control's window exists (its first showing) or when the
// screen has been set up (Loaded); inside a TQEPcxPageControl it waits until its page is
// first shown. Searches and lookup lists copy the chosen record's values into the bound
// record. Deferred work (skinning, building, searching, emptying a lookup list) is posted
// to the main thread.
class TQEPControle : public QGroupBox, public TcxLookAndFeelContainer {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE setDataField)
public:
    explicit TQEPControle(QWidget* parent = nullptr);
    ~TQEPControle() override;

    // ---- Binding
    QString DataField() const;
    void setDataField(const QString& campo);
    platform::DataSource* DataSource() const;
    void setDataSource(platform::DataSource* source);

    // ---- Events
    TAntesInicarPesquisa OnAntesInicarPesquisa;
    TDepoisPesquisa OnDepoisPesquisa;
    TDepoisCriarControles OnDepoisCriarControles;
    TBotoesAdicionaisClick OnBotoesAdicionaisClick;

    // ---- Settings
    bool _NomeDoComponenteAutomatico =
        true;  // name the control after table and field while designing
    TTipoReadOnly _TipoReadOnly() const { return F_TipoReadOnly; }
    void set_TipoReadOnly(TTipoReadOnly tipo);
    TTipoDisplay _TipoDoDisplay() const { return F_TipoDoDisplay; }
    void set_TipoDoDisplay(TTipoDisplay tipo);
    // While designing a screen the control names itself and shows its dotted border unbound.
    bool Designing() const { return FDesigning; }
    void setDesigning(bool on) { FDesigning = on; }

    // ---- What was built
    TQEPcxLabel* _CapionLabel() const { return FCapionLabel; }
    QWidget* _Controle() const { return FControle; }
    bool XJaFoiCriadoComponentes = false;
    QString xLog;  // a blank, the step, ": " and its time ("nn:ss:zzz") per step
    platform::DataSource& InternalDataSource() { return *FInternalDataSource; }
    TZOLQuery* LookupQuery() const { return FLookupQuery.get(); }
    bool MostrandoBorda() const { return FBorda != nullptr && !FBorda->isHidden(); }

    // ---- Operations
    void SetLabelCaption(const QString& pCaption);
    void SetLabelCaptionAndHint(const QString& pCaption, const QString& pHint);
    void ForcarCriarComponentes();  // posted
    void ForcarPesquisa();          // posted
    void CriaComponentesControle(bool forcar);
    void ExecutaPesquisa(QObject* Sender, const QString& pNomeCampo);
    void EditaRTF();
    void LimpaComponentes();
    void DefineNomeAutomatico();
    // The screen has been set up: the editor is built, the border drawn, the skin applied.
    void Loaded();

    // ---- The lookup list (a "LOOKUPCOMBOBOX" editor)
    void LookupPropertiesInitPopup();
    void LookupPropertiesValidate(QString& DisplayValue);
    void LookupPropertiesButtonClick(QObject* Sender, int tag);

protected:
    void ActiveChange();
    void CreateWnd();
    void AplicaSkin();
    void MostraBorda();
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    int XPosTabela = -1;
    int XPosCampo = -1;
    QString xLookupCampoPesquisa;
    QString XLookupQuery;
    QString XLookupCamposRetorno;
    QString xLookupDisplayValue;
    QString xLookupTabelaPesquisa;
    QString xLookupNomePesquisa;
    QString xLookupCondicaoPesquisa;
    QString xLookupTipoPesquisa;

private:
    // One entry of the timing trace, written when the step ends (however it ends).
    class Log {
    public:
        Log(TQEPControle& controle, const char* etapa);
        ~Log();

    private:
        TQEPControle& FControle;
        const char* FEtapa;
        QElapsedTimer FTempo;
    };
    const TSatrib* atributo() const;
    bool resolveDicionario(platform::DataSet* dataSet);
    bool dentroDePageControl() const;
    QString captionDoDicionario() const;
    bool somenteLeitura() const;
    QWidget* criaEditor(const QString& tipoControle);
    void configuraLookup(QWidget* editor);
    void aoSairDoEditor();
    void mostraErro(const QString& texto);
    void rodaComMensagem(const QString& etapa, const std::function<void()>& passo);
    QString titulo() const;
    void cresceForaDeLayout();

    platform::FieldDataLink FDataLink;
    std::unique_ptr<platform::DataSource> FInternalDataSource;
    QPointer<TQEPcxLabel> FCapionLabel;
    QPointer<QWidget> FControle;
    QPointer<QFrame> FBorda;
    QAction* FAcaoPesquisa = nullptr;
    QAction* FAcaoRTF = nullptr;
    std::unique_ptr<TZOLQuery> FLookupQuery;
    TTipoReadOnly F_TipoReadOnly = troDefinidoFrameWork;
    TTipoDisplay F_TipoDoDisplay = tpdCompleto;
    bool FDesigning = false;
    bool FJanelaCriada = false;
    bool FDestruindo = false;
};

// The word editor that a "RTF" editor's button opens on the bound field; the interface's
// start-up installs the framework's. Empty: none (the button says so).
using TEditorRTF = std::function<void(platform::DataSource* dataSource, const QString& campo)>;
platform::Hook<TEditorRTF>& editorRTFHook();

// The end of a screen's setting up: every framework control of the screen (the screen
// included when it is one) runs its Loaded step, parents before children.
void LoadedTela(QWidget* tela);

// A field-bound control made at run time (user-defined fields, scripts): named after its
// class and the owner's count of children, bound, placed in the layout group at the index
// given when the parent is a layout control (else at left and top), then set up.
TQEPControle* CriaQEPControle(QWidget* owner, platform::DataSource* dataSource,
                              const QString& campo, QWidget* parent, int top, int left, int indice,
                              TdxLayoutGroup* grupo);

}  // namespace zol
