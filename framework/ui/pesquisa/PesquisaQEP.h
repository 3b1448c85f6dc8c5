#pragma once

#include "framework/ui/pesquisa/PesquisaGeral.h"

namespace zol {

// The search component of the framework's screens: every kind of screen it has one for
// (PossuiTela); a kind without a screen finds nothing.
class TPesquisaQEP : public TPesquisaGeral {
    Q_OBJECT
public:
    explicit TPesquisaQEP(QObject* owner = nullptr);
    ~TPesquisaQEP() override;

    QString Executa() override;

    static bool PossuiTela(int tipo);
};

}  // namespace zol
