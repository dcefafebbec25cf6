#pragma once

#include <QDate>
#include <QLineEdit>

#include "KV.System.Types.h"

class QCalendarWidget;

// A date edit that may stay empty (the empty date, 0): a masked "dd/mm/aaaa" line edit with a
// calendar button. A text that is not a date is refused with a message when the user leaves
// the edit, and the last valid date comes back.
class TKVDateEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TKVDateEdit(QWidget* parent = nullptr);

    // The date shown; the empty date when the edit is empty or does not hold a date.
    TDate Data() const;
    QDate DataQt() const;
    void SetData(TDate value);
    void SetDataQt(const QDate& value);
    void Limpar() { SetDataQt(QDate()); }
    bool Vazia() const;
    // Empty or a date.
    bool Valida() const;
    // Refuses a text that is not a date (message, last valid date restored); true when valid.
    bool Validar();

    bool Calendario() const;
    void SetCalendario(bool value);
    // Read-only, and the calendar button hidden with it (a read-only date takes no pick).
    void SetSomenteLeitura(bool value);

    static QString MensagemInvalida(const QString& texto);

signals:
    // The user changed the date (typed and left the edit, or picked it in the calendar).
    void DataAlterada();

private:
    QString Digitos() const;
    void MostrarCalendario();

    QDate FUltimaValida;
    QAction* FBotao;
    QCalendarWidget* FCalendario = nullptr;
};
