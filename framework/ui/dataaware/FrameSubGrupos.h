#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

namespace platform {
class DataSource;
}

namespace zol {

class TConnection;
class TTB;
class TTBEdit;
class TTBLookupCombo;

// The product classification picker that product and supplier screens embed: a family, a
// group inside it and up to seven sub-group levels, each list following the level above;
// optionally a unit edit and a classification list. The chosen codes go into the fields
// of DataSource's record.
class TFrame_SubGrupos : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNiveis = 7;

    explicit TFrame_SubGrupos(QWidget* parent = nullptr);
    ~TFrame_SubGrupos() override;

    TConnection* Connection = nullptr;
    platform::DataSource* DataSource = nullptr;  // the record that receives the codes
    platform::DataSource* DSEmpresa = nullptr;   // the company table
    QString DataFieldFamilia, DataFieldGrupo;
    QString DataFieldSubGrupo1, DataFieldSubGrupo2, DataFieldSubGrupo3, DataFieldSubGrupo4,
        DataFieldSubGrupo5, DataFieldSubGrupo6, DataFieldSubGrupo7;
    QString DataFieldUnidade;
    bool UnidadeVisible() const { return FUnidadeVisible; }
    void setUnidadeVisible(bool on);
    bool ClassificacaoVisible() const { return FClassificacaoVisible; }
    void setClassificacaoVisible(bool on);
    TTB* LookupTableClassificacao = nullptr;  // stored
    QString LookupFieldClassificacao;         // stored
    bool SubNiveisIndependentes = false;  // sub-groups follow the link table, not the level chain
    std::function<void(TTBLookupCombo* Sender)> OnCloseUp;

    // The tables and boxes; levels count from 1.
    TTB* TBFamilia() const { return FTBFamilia.get(); }
    TTB* TBGrupo() const { return FTBGrupo.get(); }
    TTB* TBSubGrupo(int nivel) const
    {
        return FTBSubGrupo.at(static_cast<size_t>(nivel - 1)).get();
    }
    TTBLookupCombo* edFamilia = nullptr;
    TTBLookupCombo* edGrupo = nullptr;
    TTBLookupCombo* edSubGrupo(int nivel) const
    {
        return FedSubGrupo.at(static_cast<size_t>(nivel - 1));
    }
    TTBEdit* edUnidade = nullptr;
    TTBLookupCombo* edClassificacao = nullptr;

    // Binds the whole frame again; screens call it after setting the properties.
    void AtualizaCombos();
    void FiltrarGrupo();
    void FiltrarSubGrupo(int nivel);
    void TBFamiliaAfterScroll();
    // For a type selector of the embedding screen.
    void CBTipoExit();
    void CBTipoDragDrop();

private:
    void filtraGrupos();
    QString campoDoNivel(int nivel) const;  // 0 the group
    void limpaNiveis(int primeiro);         // 0 the group, 1..7 sub-groups
    void aoFecharFamilia(bool modificado);
    void aoFecharNivel(int nivel, bool modificado);  // 0 the group
    std::array<TTB*, kNiveis + 2> tabelas() const;
    std::array<TTBLookupCombo*, kNiveis + 2> caixas() const;

    std::unique_ptr<TTB> FTBFamilia, FTBGrupo;
    std::array<std::unique_ptr<TTB>, kNiveis> FTBSubGrupo;
    std::array<TTBLookupCombo*, kNiveis> FedSubGrupo{};
    QLabel* lbUnidade = nullptr;
    QWidget* pnClassificacao = nullptr;
    bool FUnidadeVisible = false;
    bool FClassificacaoVisible = false;
};

}  // namespace zol
