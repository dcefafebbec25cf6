#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// Kind of a finding: an error blocks the operation, a warning only points at a possible error.
enum class TAlertType { atError = 0, atWarning = 1 };

// One finding of a check: what went wrong, where, and with which value.
class TKVAlert
{
public:
    // All texts empty, type error: for producers that fill every field themselves.
    TKVAlert() = default;
    // An error with AlertID "0" (no code) and the given text.
    explicit TKVAlert(const QString& text);
    TKVAlert(TAlertType alertType, const QString& text);
    TKVAlert(TAlertType alertType, const QString& text, const QString& moviment);

    // Code of the finding: digits (the critique code) or empty; "0" means no code.
    QString AlertID;
    TAlertType AlertType = TAlertType::atError;
    // The message shown to the user.
    QString Text;
    // Name of the field concerned, when the producer knows it.
    QString Field;
    // A hint how to fix it; the framework never fills it.
    QString Solution;
    // The offending value.
    QString Content;
    // Identifier of the movement or record the finding belongs to.
    QString Moviment;
};

// The errors and warnings of a check, in the order they were found. The list owns its alerts;
// the counters always add up to Count() and HasError() is true exactly when an error is in it.
// There is no removal of single alerts; Clear() empties it. User-interface thread only.
class TKVAlertList
{
public:
    TKVAlertList() = default;
    TKVAlertList(const TKVAlertList&) = delete;
    TKVAlertList& operator=(const TKVAlertList&) = delete;

    // Takes ownership; a null alert is ignored.
    void AddAlert(std::unique_ptr<TKVAlert> alert);
    // Adds a copy of the alert.
    void AddAlert(const TKVAlert& alert);
    // Same as AddError: an error alert with that text (and movement).
    void AddAlert(const QString& text);
    void AddAlert(const QString& text, const QString& moviment);
    void AddError(const QString& text);
    void AddError(const QString& text, const QString& moviment);
    void AddWarning(const QString& text);
    void AddWarning(const QString& text, const QString& moviment);
    // An error for a competence: MsgErro, CR LF, "Competência: " and the competence as
    // "YYYY/MM"; when descriptions are given (the first not blank), five spaces and
    // "description: value" for the first two pairs, three spaces apart, the values written
    // "1.234,50". Missing entries are left out.
    void AddError(const QString& MsgErro, const QString& Competencia, const QStringList& ArrayDescricaoCampo,
                  const QList<double>& ArrayValorCampo);
    // Copies every alert of the other list, field by field and in order; null is ignored and
    // the source stays as it was.
    void AddAlertList(const TKVAlertList* alertList);
    void Clear();

    int Count() const { return static_cast<int>(FAlerts.size()); }
    int GetErrorsCount() const { return FErrorsCount; }
    int GetWarningsCount() const { return FWarningsCount; }
    bool HasError() const { return FHasError; }
    // The alert at 0-based index (0 <= index < Count()).
    const TKVAlert& GetAlert(int index) const { return *FAlerts.at(static_cast<size_t>(index)); }
    // The owned alerts themselves, for readers that walk them by index.
    const std::vector<std::unique_ptr<TKVAlert>>& GetAlertList() const { return FAlerts; }
    // The texts of all alerts in order, each followed by CR LF; empty for an empty list.
    QString ToStringMessage() const;

private:
    std::vector<std::unique_ptr<TKVAlert>> FAlerts;
    bool FHasError = false;
    int FErrorsCount = 0;
    int FWarningsCount = 0;
};
