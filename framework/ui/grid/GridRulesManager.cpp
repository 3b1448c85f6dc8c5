/*
 * Lets the user edit a grid view's conditional formatting rules in a dialog, working on its own
 * copy of them until OK. The list on the left picks a rule, showRule loads it into the form on the
 * right, and readForm carries a change in the form back into the copy; the showing_ flag keeps the
 * first from setting off the second. After a change the list is rebuilt from the copy, so its row
 * numbers are the indexes of the rules. accept compiles the expressions, then hands the copy to
 * the view and has it applied; Cancel leaves the view's rules as they were.
 */
#include "framework/ui/grid/GridRulesManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/library/Messages.h"
#include "framework/ui/dialogs/StandardDialogs.h"
#include "framework/ui/grid/GridTableView.h"
#include "framework/ui/tablemodel/DataSetTableModel.h"
#include "platform/core/ErrorMessage.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Expression.h"

namespace zol {
namespace {

using Condition = GridFormatRule::Condition;

// The parent given owns the button, and the name becomes its Qt object name, by which findChild
// and style sheets reach it.
QPushButton* botao(const QString& texto, const char* nome, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    return b;
}

// A colour button shows its colour, or that it has none.
void mostraCor(QPushButton* b, const QColor& cor, const QString& texto)
{
    // name() writes the colour as #rrggbb, so the background of a new rule, 255, 235, 156, reads
    // "Cor de fundo: #ffeb9c". An invalid colour leaves the bare caption, and below it the style's
    // own button colour is put back, so a colour shown earlier does not linger.
    b->setText(cor.isValid() ? texto + QStringLiteral(": ") + cor.name() : texto);
    QPalette p = b->palette();
    p.setColor(QPalette::Button,
               cor.isValid() ? cor : b->style()->standardPalette().color(QPalette::Button));
    b->setPalette(p);
    b->setAutoFillBackground(cor.isValid());
}

}  // namespace

GridRulesManager::GridRulesManager(GridTableView& view, QWidget* parent)
    : QDialog(parent), view_(view), rules_(view.formatRules)
{
    setObjectName(QStringLiteral("gerenciadorRegras"));
    setWindowTitle(QStringLiteral("Formatação Condicional"));

    lista_ = new QListWidget(this);
    lista_->setObjectName(QStringLiteral("regras"));
    lista_->setMinimumWidth(280);
    adicionar_ = botao(QStringLiteral("Adicionar"), "adicionar", this);
    excluir_ = botao(QStringLiteral("Excluir"), "excluir", this);
    subir_ = botao(QStringLiteral("Subir"), "subir", this);
    descer_ = botao(QStringLiteral("Descer"), "descer", this);
    auto* botoesLista = new QHBoxLayout;
    for (QPushButton* b : {adicionar_, excluir_, subir_, descer_})
        botoesLista->addWidget(b);
    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(new QLabel(QStringLiteral("Regras, a primeira tem prioridade:"), this));
    esquerda->addWidget(lista_, 1);
    esquerda->addLayout(botoesLista);

    auto* regra = new QGroupBox(QStringLiteral("Regra"), this);
    regra->setObjectName(QStringLiteral("regra"));
    coluna_ = new QComboBox(regra);
    coluna_->setObjectName(QStringLiteral("coluna"));
    // A rule names its column by field, so columns without one are left out. The caption is what
    // the user sees; the field name travels as the item's data, which readForm stores and showRule
    // searches for.
    for (GridColumn* c : view_.columnsInDisplayOrder())
        if (!c->FieldName.isEmpty())
            coluna_->addItem(captionOf(c->FieldName), c->FieldName);
    condicao_ = new QComboBox(regra);
    condicao_->setObjectName(QStringLiteral("condicao"));
    // The items go in by the number of the condition, so an item's index equals its enum value.
    // showRule relies on this when it selects by int(condition); another order here would show the
    // wrong condition.
    for (int i = 0; i < kConditionCount; ++i)
        condicao_->addItem(conditionCaption(Condition(i)), i);
    valor1_ = new QLineEdit(regra);
    valor1_->setObjectName(QStringLiteral("valor1"));
    valor2_ = new QLineEdit(regra);
    valor2_->setObjectName(QStringLiteral("valor2"));
    expressao_ = new QLineEdit(regra);
    expressao_->setObjectName(QStringLiteral("expressao"));
    expressao_->setPlaceholderText(QStringLiteral("SALDO > 100 AND ATIVO = 'S'"));
    corFundo_ = botao(QStringLiteral("Cor de fundo"), "corFundo", regra);
    corFonte_ = botao(QStringLiteral("Cor da fonte"), "corFonte", regra);
    semCores_ = botao(QStringLiteral("Sem cores"), "semCores", regra);
    negrito_ = new QCheckBox(QStringLiteral("Negrito"), regra);
    negrito_->setObjectName(QStringLiteral("negrito"));
    italico_ = new QCheckBox(QStringLiteral("Itálico"), regra);
    italico_->setObjectName(QStringLiteral("italico"));
    tachado_ = new QCheckBox(QStringLiteral("Tachado"), regra);
    tachado_->setObjectName(QStringLiteral("tachado"));
    linhaInteira_ = new QCheckBox(QStringLiteral("Aplicar à linha inteira"), regra);
    linhaInteira_->setObjectName(QStringLiteral("linhaInteira"));
    exemplo_ = new QLabel(QStringLiteral("Exemplo 123,45"), regra);
    exemplo_->setObjectName(QStringLiteral("exemplo"));
    exemplo_->setFrameShape(QFrame::StyledPanel);
    exemplo_->setAlignment(Qt::AlignCenter);
    exemplo_->setMinimumHeight(28);
    exemplo_->setAutoFillBackground(true);

    auto* cores = new QHBoxLayout;
    cores->addWidget(corFundo_);
    cores->addWidget(corFonte_);
    cores->addWidget(semCores_);
    auto* estilos = new QHBoxLayout;
    estilos->addWidget(negrito_);
    estilos->addWidget(italico_);
    estilos->addWidget(tachado_);
    estilos->addStretch(1);
    auto* form = new QFormLayout(regra);
    form->addRow(QStringLiteral("Coluna"), coluna_);
    form->addRow(QStringLiteral("Condição"), condicao_);
    form->addRow(QStringLiteral("Valor"), valor1_);
    form->addRow(QStringLiteral("Até"), valor2_);
    form->addRow(QStringLiteral("Expressão"), expressao_);
    form->addRow(QStringLiteral("Cores"), cores);
    form->addRow(QStringLiteral("Fonte"), estilos);
    form->addRow(QString(), linhaInteira_);
    form->addRow(QStringLiteral("Aparência"), exemplo_);

    auto* meio = new QHBoxLayout;
    meio->addLayout(esquerda, 1);
    meio->addWidget(regra, 1);
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    botoes->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
    botoes->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancelar"));
    auto* tudo = new QVBoxLayout(this);
    tudo->addLayout(meio, 1);
    tudo->addWidget(botoes);

    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(adicionar_, &QPushButton::clicked, this, [this] { addRule(); });
    connect(excluir_, &QPushButton::clicked, this, [this] { deleteRule(); });
    connect(subir_, &QPushButton::clicked, this, [this] { moveRule(-1); });
    connect(descer_, &QPushButton::clicked, this, [this] { moveRule(1); });
    connect(lista_, &QListWidget::currentRowChanged, this, [this] { showRule(); });
    connect(corFundo_, &QPushButton::clicked, this, [this] { chooseColor(true); });
    connect(corFonte_, &QPushButton::clicked, this, [this] { chooseColor(false); });
    connect(semCores_, &QPushButton::clicked, this, [this] {
        if (currentRule() < 0)
            return;
        // An invalid QColor means no colour. Clearing both leaves bold, italic and strike-out
        // alone, and as no form field changes here, the form and the list have to be refreshed by
        // hand.
        rules_[std::size_t(currentRule())].Background = QColor();
        rules_[std::size_t(currentRule())].FontColor = QColor();
        showRule();
        refreshList();
    });
    // A change in a field goes straight into the current rule, so there is no separate step to
    // apply the form.
    for (QComboBox* combo : {coluna_, condicao_})
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { readForm(); });
    for (QLineEdit* edit : {valor1_, valor2_, expressao_})
        connect(edit, &QLineEdit::textChanged, this, [this] { readForm(); });
    for (QCheckBox* box : {negrito_, italico_, tachado_, linhaInteira_})
        connect(box, &QCheckBox::toggled, this, [this] { readForm(); });

    // The rows must exist before one can be made current.
    refreshList();
    setCurrentRule(rules_.empty() ? -1 : 0);
    // With no rules the current row stays -1 and no signal comes, so this call is what disables
    // the form.
    showRule();
}

// A field the model has no column for is shown by its field name.
QString GridRulesManager::captionOf(const QString& fieldName) const
{
    const int c = view_.model().columnOfField(fieldName);
    return c >= 0 ? view_.model().headerData(c, Qt::Horizontal).toString() : fieldName;
}

// The selected row as an index into rules_, or -1 when there is none; callers test for -1 before
// they index.
int GridRulesManager::currentRule() const
{
    const int i = lista_->currentRow();
    return i >= 0 && i < int(rules_.size()) ? i : -1;
}

// The list signals only when the row really changes, and that signal runs showRule. Callers that
// may land on the row already current call showRule themselves.
void GridRulesManager::setCurrentRule(int index)
{
    lista_->setCurrentRow(index);
}

void GridRulesManager::addRule()
{
    // A new rule starts on the first column offered, or with no field when none is, and has a
    // background from the start. It goes to the end of the list, the lowest priority.
    GridFormatRule r;
    r.FieldName = coluna_->count() > 0 ? coluna_->itemData(0).toString() : QString();
    r.Background = QColor(255, 235, 156);
    rules_.push_back(r);
    refreshList();
    setCurrentRule(int(rules_.size()) - 1);
    showRule();
}

void GridRulesManager::deleteRule()
{
    const int i = currentRule();
    if (i < 0)
        return;
    rules_.erase(rules_.begin() + i);
    refreshList();
    // The rule that followed takes the deleted one's place; after deleting the last of three,
    // index 2, the selection falls to min(2, 1) = 1. Deleting the sole rule gives -1, no
    // selection. refreshList has already moved to that row with signals blocked, so the form is
    // reloaded explicitly below.
    setCurrentRule(std::min(i, int(rules_.size()) - 1));
    showRule();
}

void GridRulesManager::moveRule(int by)
{
    const int i = currentRule();
    const int j = i + by;
    // The test of i is needed besides that of j: with nothing selected, moving down gives j = -1 +
    // 1 = 0, which looks like a valid target.
    if (i < 0 || j < 0 || j >= int(rules_.size()))
        return;
    std::swap(rules_[std::size_t(i)], rules_[std::size_t(j)]);
    refreshList();
    // refreshList keeps the old row, which now holds the other rule. Moving the selection to j
    // follows the moved rule, and the signal this sends updates the form and the up and down
    // buttons.
    setCurrentRule(j);
}

void GridRulesManager::showRule()
{
    const int i = currentRule();
    // Filling the fields below fires their change signals. Without this flag the first of them
    // would have readForm copy a half-filled form, still holding the previous rule's values, into
    // the rule being shown.
    showing_ = true;
    for (QWidget* w : std::initializer_list<QWidget*>{coluna_, condicao_, valor1_, valor2_,
                                                      expressao_, corFundo_, corFonte_, semCores_,
                                                      negrito_, italico_, tachado_, linhaInteira_})
        w->setEnabled(i >= 0);
    excluir_->setEnabled(i >= 0);
    subir_->setEnabled(i > 0);
    // The last rule cannot go down: with three rules, index 2 gives 3 < 3, false.
    descer_->setEnabled(i >= 0 && i + 1 < int(rules_.size()));
    // With nothing selected a default rule fills the disabled form, so no values of a deleted rule
    // remain.
    const GridFormatRule r = i >= 0 ? rules_[std::size_t(i)] : GridFormatRule();
    coluna_->setCurrentIndex(coluna_->findData(r.FieldName));
    condicao_->setCurrentIndex(int(r.condition));
    valor1_->setText(r.Value1);
    valor2_->setText(r.Value2);
    expressao_->setText(r.Expression);
    negrito_->setChecked(r.Bold);
    italico_->setChecked(r.Italic);
    tachado_->setChecked(r.StrikeOut);
    linhaInteira_->setChecked(r.WholeRow);
    mostraCor(corFundo_, r.Background, QStringLiteral("Cor de fundo"));
    mostraCor(corFonte_, r.FontColor, QStringLiteral("Cor da fonte"));
    // What each condition reads.
    const bool expressao = r.condition == Condition::Expression;
    // Narrows the general enabling above: Empty needs no value, Between takes both, and Expression
    // takes its own text instead.
    valor1_->setEnabled(i >= 0 && !expressao && r.condition != Condition::Empty);
    valor2_->setEnabled(i >= 0 && r.condition == Condition::Between);
    expressao_->setEnabled(i >= 0 && expressao);
    // The sample shows the rule's look, with the dialog's own base and text colours where the rule
    // sets none.
    QPalette p = exemplo_->palette();
    p.setColor(QPalette::Window,
               r.Background.isValid() ? r.Background : palette().color(QPalette::Base));
    p.setColor(QPalette::WindowText,
               r.FontColor.isValid() ? r.FontColor : palette().color(QPalette::Text));
    exemplo_->setPalette(p);
    QFont f = font();
    f.setBold(r.Bold);
    f.setItalic(r.Italic);
    f.setStrikeOut(r.StrikeOut);
    exemplo_->setFont(f);
    showing_ = false;
}

void GridRulesManager::readForm()
{
    const int i = currentRule();
    if (showing_ || i < 0)
        return;
    // The whole form is taken, disabled fields included, so the second value of a Between survives
    // a switch to another condition and is there again on switching back.
    GridFormatRule& r = rules_[std::size_t(i)];
    r.FieldName = coluna_->currentData().toString();
    r.condition = Condition(condicao_->currentData().toInt());
    r.Value1 = valor1_->text();
    r.Value2 = valor2_->text();
    r.Expression = expressao_->text();
    r.Bold = negrito_->isChecked();
    r.Italic = italico_->isChecked();
    r.StrikeOut = tachado_->isChecked();
    r.WholeRow = linhaInteira_->isChecked();
    // The rule is complete by now; showing it again updates which fields are enabled and the
    // sample, and the list then gets its new description.
    showRule();
    refreshList();
}

void GridRulesManager::chooseColor(bool background)
{
    const int i = currentRule();
    if (i < 0)
        return;
    GridFormatRule& r = rules_[std::size_t(i)];
    // A reference into the rule itself, so the assignment below changes the rule directly.
    QColor& cor = background ? r.Background : r.FontColor;
    const std::optional<QColor> escolhida =
        standardDialogs().color(this, cor.isValid() ? cor : QColor(Qt::white));
    // No colour came back from the dialog: the rule keeps the one it had.
    if (!escolhida)
        return;
    cor = *escolhida;
    showRule();
    refreshList();
}

void GridRulesManager::refreshList()
{
    // Must be read before clear(), which loses the current row.
    const int atual = lista_->currentRow();
    // Clearing and refilling would otherwise signal row changes and run showRule midway. The price
    // is that callers see to the form themselves.
    const QSignalBlocker bloqueio(lista_);
    lista_->clear();
    for (const GridFormatRule& r : rules_) {
        // Passing the list as parent also adds the item to it, at the end, and gives the list its
        // ownership.
        auto* item =
            new QListWidgetItem(describeRule(r, captionOf(r.FieldName)) +
                                    (r.WholeRow ? QStringLiteral(" (linha inteira)") : QString()),
                                lista_);
        if (r.Background.isValid())
            item->setBackground(r.Background);
        if (r.FontColor.isValid())
            item->setForeground(r.FontColor);
        QFont f = lista_->font();
        f.setBold(r.Bold);
        f.setItalic(r.Italic);
        f.setStrikeOut(r.StrikeOut);
        item->setFont(f);
    }
    // Keeps the selection by position, pulled back to the last row when the list got shorter.
    lista_->setCurrentRow(std::min(atual, int(rules_.size()) - 1));
}

void GridRulesManager::accept()
{
    // An expression that cannot be read is said now, not silently never met.
    platform::DataSet* ds = view_.dataSet();
    for (std::size_t i = 0; i < rules_.size(); ++i) {
        const GridFormatRule& r = rules_[i];
        // An expression is compiled against the fields of an open data set; with none, or a closed
        // one, the rules are accepted unchecked.
        if (r.condition != Condition::Expression || !ds || !ds->active())
            continue;
        try {
            // The result is dropped: the call is made for the exception it throws on text it
            // cannot read.
            platform::Expression::compile(r.Expression, *ds, platform::Expression::Mode::Condition);
        } catch (const std::exception& e) {
            // Rules are counted from 1 for the user, so index 2 is reported as rule 3.
            MsgErro(QStringLiteral("A expressão da regra %1 não pode ser lida: ").arg(i + 1) +
                        platform::errorMessage(e),
                    QStringLiteral("Erro!"));
            // Brings up the rule at fault and returns with the dialog still open and the view
            // untouched, even if earlier rules compiled.
            setCurrentRule(int(i));
            return;
        }
    }
    // Reached once the loop has found no error, so the view gets the full set or nothing. The
    // rules are stored first because applyFormatRules is handed none and works from the view.
    view_.formatRules = rules_;
    view_.applyFormatRules();
    QDialog::accept();
}

}  // namespace zol
