#pragma once

class QLabel;
class QString;
class QWidget;

namespace zol {

// The bold heading at the top of a search window or screen.
QLabel* CriaTitulo(const QString& texto, QWidget* tela);

}  // namespace zol
