#pragma once

#include "KV.FrmDialogWH.h"

#include <memory>

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QToolButton;
class TKVFBEFix;

// "Manutenção de Banco de Dados": the user picks a database file and compaction or repair,
// and follows the tools' messages. Success is judged by the tools' exit codes.
class TLWFrmManutencaoDB : public TKVfrmDialogWH
{
    Q_OBJECT
public:
    explicit TLWFrmManutencaoDB(QWidget* parent = nullptr);
    ~TLWFrmManutencaoDB() override;

    QRadioButton* rdbCompactar() const { return FrdbCompactar; }
    QRadioButton* rdbReparar() const { return FrdbReparar; }
    QLineEdit* edtNomeArquivo() const { return FedtNomeArquivo; }
    QPlainTextEdit* Memo() const { return FMemo; }
    // The tools object, so that callers (and tests) can point it at other tool paths.
    TKVFBEFix* FBE() const { return FKVFBE.get(); }

public slots:
    void btnOKClick() override;
    void cxButtonEdit1PropertiesButtonClick();

protected:
    void showEvent(QShowEvent* event) override;
    void FormShow();

private:
    bool RunOperation(bool compactar);

    QString FNomeArquivo;
    std::unique_ptr<TKVFBEFix> FKVFBE;
    QGroupBox* FGroup;
    QRadioButton* FrdbCompactar;
    QRadioButton* FrdbReparar;
    QLineEdit* FedtNomeArquivo;
    QToolButton* FbtnNomeArquivo;
    QPlainTextEdit* FMemo;
    bool FShown = false;
};
