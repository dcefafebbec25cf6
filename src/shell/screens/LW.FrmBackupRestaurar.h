#pragma once

#include "LW.FrmBackupAssistente.h"

#include <QDateTime>
#include <functional>

// The restore wizard: page 1 takes the backup file, page 2 asks before anything is replaced and
// expands it over the open database on a worker thread (TKVBackup: the database is replaced only
// by a complete and checked file, and kept under its previous-copy name). FConfirmar, when set,
// opens the restored database: true accepts it (the kept copy stays, the database's previous
// copy); false with its reason puts the old database back, and the wizard stays with that reason
// shown. Without it the kept copy's name is left for the caller (FArquivoAnterior).
class TLWFrmBackupRestaurar : public TLWFrmBackupAssistente
{
    Q_OBJECT
public:
    using TConfirmar = std::function<bool(const QString& anterior, QString& motivo)>;

    // operadora: the working pair's, whose backup settings are read and recorded.
    explicit TLWFrmBackupRestaurar(const QString& operadora, QWidget* parent = nullptr, const QString& appKey = QString());

    TConfirmar FConfirmar;
    QString FNomeBackup;
    QString FNomeBancoDados;
    QString FArquivoAnterior;

    QLineEdit* edtRestore() const { return edtArquivo(); }

    // When the backup was made: the date and time of the program's own file name
    // (operator_DDMMYYYY_HHMM), else the file's last change.
    static QDateTime DataDoBackup(const QString& arquivo);
    // The question asked before the restore replaces the database: the backup, its date and
    // the database it replaces.
    static QString Pergunta(const QString& backup, const QString& banco);

protected:
    bool ValidarPagina(int index) override;
    void Concluir() override;
    void Procurar() override;
};
