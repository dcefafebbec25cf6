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
// and follows the progress in Portuguese; what the tools wrote is behind "Detalhes técnicos".
// Success is judged by the tools' exit codes.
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
    // The tools' own output of the last operation, shown on request.
    QPlainTextEdit* MemoDetalhes() const { return FMemoDetalhes; }
    QToolButton* btnDetalhes() const { return FbtnDetalhes; }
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
    void MostrarDetalhes();

    QString FNomeArquivo;
    std::unique_ptr<TKVFBEFix> FKVFBE;
    QGroupBox* FGroup;
    QRadioButton* FrdbCompactar;
    QRadioButton* FrdbReparar;
    QLineEdit* FedtNomeArquivo;
    QToolButton* FbtnNomeArquivo;
    QPlainTextEdit* FMemo;
    QToolButton* FbtnDetalhes;
    QPlainTextEdit* FMemoDetalhes;
    bool FShown = false;
};
