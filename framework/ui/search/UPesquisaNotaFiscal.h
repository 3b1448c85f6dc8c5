#pragma once

#include "framework/ui/search/UPesquisa.h"

class QGroupBox;

namespace zol {

class TTBLookupCombo;

// The invoice search: the standard search window over TNOTA_FISCAL without the
// active/inactive choice, limited to the model, series and sub-series of an invoice
// configuration, and listing only the fields the dictionary knows (each one it does not is
// reported).
class TFMPesquisaNotaFiscal : public TFMPesquisa {
    Q_OBJECT
public:
    explicit TFMPesquisaNotaFiscal(QWidget* parent = nullptr);
    ~TFMPesquisaNotaFiscal() override;

    void setConexoes(TConnection* tabela, TConnection* consultas) override;

    QGroupBox* GroupBox1;
    TTBLookupCombo* edConfig;
    QLineEdit* edModelo;
    QLineEdit* edSerie;
    QLineEdit* edSubSerie;
    TTB TBCFG_NF;
    TTB TbCFG_NF_Parametro;

    // The configuration's list shows the company's configurations.
    void edConfigBeforeDropDown();
    // The configuration named in the list gives model, series and sub-series; without
    // one, or without its parameters, all three are cleared.
    void edConfigExit();

protected:
    // The search editor starts empty and takes the focus, or the date editor in its place.
    void depoisDeMostrar() override;
    // The date editor when it shows, and opened filtered, the search it runs at once with
    // the search editor focused for the next value.
    void focaAoAtivar() override;
    void conferirCampos(QStringList& campos) override;
    void complementaConsulta(TConsultaPesquisa& consulta) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace zol
