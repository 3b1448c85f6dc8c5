/*
 * Makes a label in bold 10-point type, owned by the widget it is created on.
 */
#include "framework/ui/search/Heading.h"

#include <QLabel>

namespace zol {

QLabel* CriaTitulo(const QString& texto, QWidget* tela)
{
    auto* titulo = new QLabel(texto, tela);
    QFont negrito = titulo->font();
    negrito.setBold(true);
    negrito.setPointSize(10);
    titulo->setFont(negrito);
    return titulo;
}

}  // namespace zol
