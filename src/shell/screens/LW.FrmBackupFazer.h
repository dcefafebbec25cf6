#pragma once

#include "LW.FrmAssistente.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;

// The make-backup wizard: page 1 takes the backup file's full name (proposed in the folder of
// the last backup, named after the operator and the clock), page 2 compresses the open
// database into it on a worker thread. On OK, FFileTarget and FNomeBancoDados name the
// backup and the database. The database is closed for the work; the default connection is
// opened again afterwards (the caller reopens the rest).
class TLWFrmBackupFazer : public TLWFrmAssistente
{
    Q_OBJECT
public:
    explicit TLWFrmBackupFazer(QWidget* parent = nullptr, const QString& appKey = QString());

    QString FAppKey;
    QString FFileTarget;
    QString FNomeBancoDados;

    QLineEdit* edtPasta() const { return FedtPasta; }
    QToolButton* btnProcurar() const { return FbtnProcurar; }
    QLabel* lblConcluir() const { return FlblConcluir; }
    QProgressBar* cxProgressBar() const { return FProgresso; }

protected:
    bool ValidarPagina(int index) override;
    void Concluir() override;

private:
    void Procurar();

    QLineEdit* FedtPasta;
    QToolButton* FbtnProcurar;
    QLabel* FlblConcluir;
    QProgressBar* FProgresso;
    // The name the save dialog already asked to replace.
    QString FSubstituicaoConfirmada;
};
