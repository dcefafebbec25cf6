#pragma once

#include "KV.Data.Motivo.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

class TKVConnection;
class TKVDBUpdate;

// What one upgrade run works with: the engine on its private connection and the work
// connection, and the log of every statement that failed.
class TDBUpgradeContext
{
public:
    TDBUpgradeContext(TKVDBUpdate& update, TKVConnection& work) : Update(update), Work(work) {}

    // The ways a statement runs; each logs a failure with the statement's text and error.
    // Direct: on the work connection, committed by itself; the failure is swallowed.
    bool Direct(const QString& sql);
    // On the work connection; a failure is raised as EKVDatabaseError.
    void Required(const QString& sql);
    // Command: on the private connection with ErrorIGnore, committed by itself.
    bool Command(const QString& sql);
    // Script: on the private connection in a transaction; a failure goes to the script-error
    // report and ends that script.
    void Script(const QString& sql);
    // Catalogue: the lines written in one transaction on the work connection.
    void Catalogue(const QStringList& lines);

    // Schema questions asked on the work connection.
    bool HasTable(const QString& table);
    bool HasColumn(const QString& table, const QString& column);
    bool HasIndex(const QString& index);
    bool HasConstraint(const QString& constraint);
    // An index of the table whose first columns are these, in this order and direction.
    bool HasIndexOn(const QString& table, const QStringList& columns, bool descending);
    QVariantList Column(const QString& sql, const QVariantList& values = {});

    void Log(const QString& text);
    const QStringList& LogLines() const { return FLog; }
    // Tells the observer what a long step is doing: its text and how far it is.
    void Progress(const QString& text, int position, int maximum);

    TKVDBUpdate& Update;
    TKVConnection& Work;
    std::function<void(const QString& text, int position, int maximum)> OnProgress;

private:
    QStringList FLog;
};

// One upgrade step: its version, what it does, and the check that what it promises is there
// (empty text when it is; otherwise what is missing).
struct TDBUpgradeStep
{
    QString Version;
    std::function<void(TDBUpgradeContext&)> Run;
    std::function<QString(TDBUpgradeContext&)> Check;
};

// The steps' work that lives in its own unit: the keys the schema lacked, the protection of the
// option passwords stored in clear text, and the indexes of the lookups and list pages.
void KVGarantirChaves(TDBUpgradeContext& c);
void KVProtegerSenhasGravadas(TDBUpgradeContext& c);
void KVCriarIndices(TDBUpgradeContext& c);
// The indexes KVCriarIndices makes that are missing (empty when all are there).
QString KVIndicesAusentes(TDBUpgradeContext& c);
// The person-name columns that lists and reports order by get the Brazilian order (letter case
// and accents do not separate names), with their indexes made again on that order. Where the
// engine cannot (no collation of that locale, a column of another type) the names keep the
// order of their bytes and the log says why: the database still opens.
void KVOrdenarNomes(TDBUpgradeContext& c);

// The key this application stamps into DBINFO.APPKEY (its identity record in the shell carries
// the same text).
QString KVAppKeyDBInfo();

// Every step, oldest first.
const std::vector<TDBUpgradeStep>& DBUpgradeSteps();

// Compares two dotted versions number by number, a missing part counting as 0:
// negative, zero or positive as a is below, equal to or above b.
int CompareDBVersions(const QString& a, const QString& b);
// The versions of the steps that run on a database stamped with that version.
QStringList DBUpgradeStepsAfter(const QString& version);

// Removes the leftovers of an applied application update from the folder (the program's own
// writable data folder when empty): "wusetup.exe", "*.chm", "*.exe_NEW", the start page of
// the product, "comando.bat", "log.txt" and "Filzip.ini". Only plain files directly in that
// folder are touched; missing ones are skipped and failures ignored. Returns the names removed.
QStringList KVExcluirArquivosTemporariosAtualizacao(const QString& folder = QString());
