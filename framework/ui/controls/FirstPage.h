#pragma once

class QWidget;

namespace zol {

// Puts every plain tab widget, TQEPcxPageControl and tabbed layout group of the screen on
// its first page; controls of classes derived from these keep theirs. Nothing for null.
void AtivaPrimeiraAba(QWidget* tela);

}  // namespace zol
