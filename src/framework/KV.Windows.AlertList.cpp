/*
 * Collects errors and warnings and keeps their counts in step. The adding methods build or copy a
 * TKVAlert and end in the AddAlert that takes ownership, the one place where the counters grow.
 * Clear resets the alerts and counters together.
 */
#include "KV.Windows.AlertList.h"

#include "KV.System.Numeric.h"
#include "KV.System.Strings.h"

// The longer constructors delegate to this one, so they also get AlertID "0"; the type is atError
// until one of them sets another.
TKVAlert::TKVAlert(const QString& text) : AlertID(QStringLiteral("0")), Text(text) {}

TKVAlert::TKVAlert(TAlertType alertType, const QString& text) : TKVAlert(text) { AlertType = alertType; }

TKVAlert::TKVAlert(TAlertType alertType, const QString& text, const QString& moviment)
    : TKVAlert(alertType, text)
{
    Moviment = moviment;
}

void TKVAlertList::AddAlert(std::unique_ptr<TKVAlert> alert)
{
    if (!alert)
        return;
    // The type is counted once, on entry, and before the move below empties the pointer. Changing
    // AlertType on a stored alert later would leave the counters out of step.
    if (alert->AlertType == TAlertType::atError) {
        FHasError = true;
        ++FErrorsCount;
    } else {
        ++FWarningsCount;
    }
    FAlerts.push_back(std::move(alert));
}

void TKVAlertList::AddAlert(const TKVAlert& alert) { AddAlert(std::make_unique<TKVAlert>(alert)); }

void TKVAlertList::AddAlert(const QString& text) { AddError(text); }

void TKVAlertList::AddAlert(const QString& text, const QString& moviment) { AddError(text, moviment); }

void TKVAlertList::AddError(const QString& text) { AddAlert(std::make_unique<TKVAlert>(TAlertType::atError, text)); }

void TKVAlertList::AddError(const QString& text, const QString& moviment)
{
    AddAlert(std::make_unique<TKVAlert>(TAlertType::atError, text, moviment));
}

void TKVAlertList::AddWarning(const QString& text)
{
    AddAlert(std::make_unique<TKVAlert>(TAlertType::atWarning, text));
}

void TKVAlertList::AddWarning(const QString& text, const QString& moviment)
{
    AddAlert(std::make_unique<TKVAlert>(TAlertType::atWarning, text, moviment));
}

// With descriptions "Base" and "Valor" but the single value 1234.5, the second line ends in "
// Base: 1.234,50   Valor: ": a missing value leaves its description standing.
void TKVAlertList::AddError(const QString& MsgErro, const QString& Competencia, const QStringList& ArrayDescricaoCampo,
                            const QList<double>& ArrayValorCampo)
{
    QString text = MsgErro + QStringLiteral("\r\nCompetência: ") + KVString::FormatMask(Competencia, TFormatMask::fmTrimestre);
    // Only the first description is tested: when it is blank, the second is left out as well.
    if (!ArrayDescricaoCampo.isEmpty() && !KVString::Empty(ArrayDescricaoCampo.constFirst())) {
        const QString format = QStringLiteral("###,###,###,###,##0.00");
        QStringList pairs;
        // Two pairs at most; a caller that passes fewer gets only those (never a read past the end).
        for (int i = 0; i < 2 && i < ArrayDescricaoCampo.size(); ++i) {
            const QString value = i < ArrayValorCampo.size() ? KVNumeric::Format(format, ArrayValorCampo.at(i)) : QString();
            pairs << ArrayDescricaoCampo.at(i) + QStringLiteral(": ") + value;
        }
        text += QStringLiteral("     ") + pairs.join(QStringLiteral("   "));
    }
    AddError(text);
}

void TKVAlertList::AddAlertList(const TKVAlertList* alertList)
{
    if (!alertList)
        return;
    // Counted first, so that copying a list into itself doubles it once.
    const size_t count = alertList->FAlerts.size();
    // With the room reserved up front, the vector does not reallocate while its own elements may
    // be the ones being copied.
    FAlerts.reserve(FAlerts.size() + count);
    for (size_t i = 0; i < count; ++i)
        AddAlert(*alertList->FAlerts[i]);
}

void TKVAlertList::Clear()
{
    FAlerts.clear();
    FHasError = false;
    FErrorsCount = 0;
    FWarningsCount = 0;
}

QString TKVAlertList::ToStringMessage() const
{
    QString result;
    for (const auto& alert : FAlerts)
        result += alert->Text + QStringLiteral("\r\n");
    return result;
}
