#pragma once

#include "LW.FrmBackupAssistente.h"

// The make-backup wizard: page 1 takes the backup file's full name (proposed in the folder of
// the last backup, named after the operator and the clock), page 2 compresses the open
// database into it on a worker thread. On OK, FFileTarget and FNomeBancoDados name the
// backup and the database. The database is closed for the work; the default connection is
// opened again afterwards (the caller reopens the rest).
class TLWFrmBackupFazer : public TLWFrmBackupAssistente
{
    Q_OBJECT
public:
    // operadora: the working pair's, whose backup settings are read and recorded.
    explicit TLWFrmBackupFazer(const QString& operadora, QWidget* parent = nullptr, const QString& appKey = QString());

    QString FFileTarget;
    QString FNomeBancoDados;

    QLineEdit* edtPasta() const { return edtArquivo(); }

protected:
    bool ValidarPagina(int index) override;
    void Concluir() override;
    void Procurar() override;

private:
    // The name the save dialog already asked to replace.
    QString FSubstituicaoConfirmada;
};
