/*
 * Edits a date, or a date with time, for a bound field, with the earliest date standing for an
 * empty field. The field is shown by mostraCampo; a change by the user puts the data set in edit
 * through aoMudar, and the value is written later by gravaCampo, on leaving or when the link asks
 * for it. FMostrando separates changes made by the code from the user's. The calendar is extended
 * with a list of years and with days in bold supplied by OnEstadoDosDias.
 */
#include "framework/ui/dataaware/TBData.h"

#include <QCalendarWidget>
#include <QFocusEvent>
#include <QGridLayout>
#include <QMenu>
#include <QTextCharFormat>
#include <QToolButton>
#include <QWidgetAction>
#include <algorithm>

#include "platform/core/DateTime.h"
#include "platform/dataset/Field.h"

namespace zol {

TTBData::TTBData(QWidget* parent) : QDateTimeEdit(parent), TBFramedControl(this)
{
    EstiloPlano(*this);
    setCalendarPopup(true);
    calendarWidget()->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    // The calendar's year button would open a spin box; it opens the list of years instead.
    FPopupAno = new QMenu(calendarWidget());
    FPopupAno->setObjectName(QStringLiteral("PopupAno"));
    FBotaoAno = calendarWidget()->findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton"));
    // The button is found by an object name internal to Qt, so it may be missing; MostraPopupAno
    // then opens its list below the calendar.
    if (FBotaoAno)
        FBotaoAno->installEventFilter(this);
    calendarWidget()->installEventFilter(this);
    connect(calendarWidget(), &QCalendarWidget::currentPageChanged, this, &TTBData::marcaDias);
    // The earliest date stands for "no date", shown blank.
    setMinimumDateTime(QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    setSpecialValueText(QStringLiteral(" "));
    set_DataEHora(false);
    setDateTime(minimumDateTime());
    FLink.onShow = [this] { mostraCampo(); };
    FLink.onUpdateData = [this] { gravaCampo(); };
    connect(this, &QDateTimeEdit::dateTimeChanged, this, &TTBData::aoMudar);
}

void TTBData::set_DataEHora(bool on)
{
    FDataEHora = on;
    setDisplayFormat(on ? QStringLiteral("dd/MM/yyyy HH:mm") : QStringLiteral("dd/MM/yyyy"));
}

QString TTBData::DisplayFormat() const
{
    // Here mm is the month as well as the minutes. Qt reads mm as minutes only, so this text does
    // not serve for setDisplayFormat.
    return FDataEHora ? QStringLiteral("dd/mm/yyyy hh:mm") : QStringLiteral("dd/mm/yyyy");
}

void TTBData::MostraPopupAno()
{
    QCalendarWidget* calendario = calendarWidget();
    const int mostrado = calendario->yearShown();
    // The list runs ten years past the later of today's year and the year shown: with 2024 today
    // and 2030 shown it ends at 2040, so the shown year always has a button unless it precedes the
    // first one.
    const int ultimo = std::max(QDate::currentDate().year(), mostrado) + 10;
    // The menu owns the action added last time; clearing deletes it together with its grid and
    // buttons.
    FPopupAno->clear();
    auto* grade = new QWidget;
    auto* anos = new QGridLayout(grade);
    anos->setContentsMargins(2, 2, 2, 2);
    anos->setSpacing(1);
    for (int ano = kPrimeiroAnoPopup; ano <= ultimo; ++ano) {
        auto* botao = new QToolButton(grade);
        botao->setText(QString::number(ano));
        botao->setAutoRaise(true);
        botao->setCheckable(true);
        botao->setChecked(ano == mostrado);
        // The offset fills ten rows downwards before moving right: offset 23 lands in row 3,
        // column 2.
        const int ordem = ano - kPrimeiroAnoPopup;
        anos->addWidget(botao, ordem % 10, ordem / 10);  // a column per decade
        connect(botao, &QToolButton::clicked, FPopupAno, [this, calendario, ano] {
            calendario->setCurrentPage(ano, calendario->monthShown());
            FPopupAno->close();
        });
    }
    auto* acao = new QWidgetAction(FPopupAno);
    acao->setDefaultWidget(grade);
    FPopupAno->addAction(acao);
    QWidget* ancora = FBotaoAno ? static_cast<QWidget*>(FBotaoAno) : calendario;
    FPopupAno->popup(ancora->mapToGlobal(QPoint(0, ancora->height())));
}

void TTBData::AtualizaEstadoDosDias()
{
    marcaDias(calendarWidget()->yearShown(), calendarWidget()->monthShown());
}

void TTBData::marcaDias(int ano, int mes)
{
    QCalendarWidget* calendario = calendarWidget();
    calendario->setDateTextFormat(QDate(), QTextCharFormat());  // the last month's go
    if (!OnEstadoDosDias)
        return;
    QList<int> dias;
    if (!executaOuAvisa([&] { dias = OnEstadoDosDias(*this, ano, mes); }))
        return;
    QTextCharFormat negrito;
    negrito.setFontWeight(QFont::Bold);
    // A day the month does not have, such as 31 in April, gives an invalid date and is skipped. It
    // must not reach setDateTextFormat, where a null date resets the formats of all days.
    for (int dia : dias)
        if (const QDate data(ano, mes, dia); data.isValid())
            calendario->setDateTextFormat(data, negrito);
}

bool TTBData::eventFilter(QObject* watched, QEvent* event)
{
    // The calendar may open on the month it showed last: its states are asked again.
    if (watched == calendarWidget() && event->type() == QEvent::Show)
        AtualizaEstadoDosDias();
    // Press and release are both swallowed, so the button never sees a click and its spin box
    // stays closed; the list opens on the press alone.
    if (watched == FBotaoAno && (event->type() == QEvent::MouseButtonPress ||
                                 event->type() == QEvent::MouseButtonRelease)) {
        if (event->type() == QEvent::MouseButtonPress)
            MostraPopupAno();
        return true;
    }
    return QDateTimeEdit::eventFilter(watched, event);
}

void TTBData::focusOutEvent(QFocusEvent* event)
{
    QDateTimeEdit::focusOutEvent(event);
    if (!entraOuSai(*this, *event))
        return;
    gravaCampo();
    coresAoSair(*this, FLink, isReadOnly());
}

void TTBData::mostraCampo()
{
    if (!FLink.dataSource())
        return;
    FModificado = false;
    const platform::Field* campo = FLink.field();
    // setDateTime emits dateTimeChanged, and without the flag merely showing a record would put
    // the data set in edit.
    FMostrando = true;
    if (campo && !campo->isNull())
        setDateTime(platform::toQDateTime(campo->asDateTime()));
    else
        setDateTime(minimumDateTime());
    FMostrando = false;
}

void TTBData::aoMudar()
{
    if (FMostrando || !FLink.dataSource())
        return;
    // Starting the edit can show the field again and overwrite the user's choice, so it is kept
    // here and put back afterwards, under the flag to avoid a second pass. If the edit is refused,
    // the field's value returns.
    const QDateTime escolhido = dateTime();
    if (!FLink.beginEdit()) {
        mostraCampo();
        return;
    }
    FMostrando = true;
    setDateTime(escolhido);
    FMostrando = false;
    FModificado = true;
}

void TTBData::gravaCampo()
{
    // A blank date clears the field. Without time entry the time is cut to midnight, so 10/03/2024
    // 14:25 is stored as 10/03/2024 00:00. When the write does not succeed, the field's own value
    // is shown again.
    if (!gravaModificacao([this](platform::Field& campo) {
            if (isBlank())
                campo.clear();
            else
                campo.setAsDateTime(platform::fromQDateTime(
                    FDataEHora ? dateTime() : QDateTime(date(), QTime(0, 0))));
        }))
        mostraCampo();
}

}  // namespace zol
