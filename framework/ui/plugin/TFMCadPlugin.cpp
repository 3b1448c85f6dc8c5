/*
 * Builds the plug-in registration dialog in code and runs it modally. The constructor creates the
 * navigator, the hidden description editor and the grid, configures them and then calls Loaded on
 * the navigator and the grid. setDataSource afterwards binds all three to one source, so they act
 * on the same current record. CadatraPlugin shows that order: construct, bind, execute.
 */
#include "framework/ui/plugin/TFMCadPlugin.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/library/Style.h"
#include "framework/ui/dataaware/TBGrid.h"
#include "framework/ui/dataaware/TBNavigator.h"
#include "framework/ui/dataaware/TBRichEdit.h"

namespace zol {

TFMCadPlugin::TFMCadPlugin(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FMCadPlugin"));
    setWindowTitle(QStringLiteral("FmCadastroPlugin"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setAutoFillBackground(true);
    QPalette cores = palette();
    cores.setColor(QPalette::Window, toQColor(15329769));
    setPalette(cores);
    resize(923, 335);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    TBNavigator1 = new TTBNavigator(GroupBox1);
    TBNavigator1->setObjectName(QStringLiteral("TBNavigator1"));
    // The buttons are added in the order listed here.
    for (TTBNavigator::TNavButtonStyle estilo :
         {TTBNavigator::nbPrior, TTBNavigator::nbNext, TTBNavigator::nbInsert,
          TTBNavigator::nbDelete, TTBNavigator::nbEdit, TTBNavigator::nbPost,
          TTBNavigator::nbCancel, TTBNavigator::nbLocate})
        TBNavigator1->adicionaBotao(estilo);
    TBNavigator1->ConfirmDelete = true;
    // Its designed width, unless the captions need more in the font at hand.
    TBNavigator1->setFixedSize(std::max(350, TBNavigator1->sizeHint().width()), 25);

    // Kept out of sight: the grid opens its full editor for the description cells.
    TBRichEdit1 = new TTBRichEdit(GroupBox1);
    // The name matters: the grid's ControlType below refers to the editor by this text, so both
    // must change together.
    TBRichEdit1->setObjectName(QStringLiteral("TBRichEdit1"));
    TBRichEdit1->setDataField(QStringLiteral("DESCRICAO"));
    TBRichEdit1->hide();

    TBGrid1 = new TTBGrid(GroupBox1);
    TBGrid1->setObjectName(QStringLiteral("TBGrid1"));
    TBGrid1->ControlType = {QStringLiteral("DESCRICAO;RichEdit;TBRichEdit1")};
    // Adds editing and delete confirmation to the options the grid already has, whereas the key
    // options below are given as a complete set.
    TBGrid1->setOptions(TBGrid1->options() | TTBGrid::dgEditing | TTBGrid::dgConfirmDelete);
    TBGrid1->setKeyOptions(TTBGrid::KeyOptions(TTBGrid::dgEnterToTab) | TTBGrid::dgAllowInsert |
                           TTBGrid::dgAllowDelete);
    // Each entry holds the field, its width and its caption, separated by tabs.
    TBGrid1->setSelected({QStringLiteral("CODIGO\t15\tCódigo (automatico)"),
                          QStringLiteral("NOME\t51\tNome"),
                          QStringLiteral("DESCRICAO\t36\tDescrição"),
                          QStringLiteral("DT_ULT_MODIFICACAO\t25\tUltima modificação")});

    auto* grupo = new QVBoxLayout(GroupBox1);
    grupo->addWidget(TBNavigator1);
    // The stretch gives the grid the height left over, while the navigator keeps its fixed size.
    grupo->addWidget(TBGrid1, 1);

    btnFechar = new QPushButton(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::close);
    auto* rodape = new QHBoxLayout();
    rodape->addStretch(1);
    rodape->addWidget(btnFechar);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1, 1);
    layout->addLayout(rodape);

    // Called after the properties and layouts are set, so both controls load with their final
    // configuration.
    TBNavigator1->Loaded();
    TBGrid1->Loaded();
}

void TFMCadPlugin::setDataSource(platform::DataSource* fonte)
{
    // A control left out here would not follow the record shown in the others.
    TBNavigator1->setDataSource(fonte);
    TBRichEdit1->setDataSource(fonte);
    TBGrid1->setDataSource(fonte);
}

void TFMCadPlugin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centres the window each time it is shown, on its own screen or, failing that, the primary
    // one. The frame geometry counts the title bar and borders, and the available area leaves out
    // task bars.
    if (const QScreen* tela = screen() ? screen() : QGuiApplication::primaryScreen()) {
        QRect area = frameGeometry();
        area.moveCenter(tela->availableGeometry().center());
        move(area.topLeft());
    }
}

void CadatraPlugin(platform::DataSource* fonte)
{
    TFMCadPlugin janela;
    // Bound before exec, which returns once the window is closed.
    janela.setDataSource(fonte);
    janela.exec();
}

}  // namespace zol
