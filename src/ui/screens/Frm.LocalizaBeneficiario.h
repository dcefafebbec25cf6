#pragma once

#include "KV.FrmDialog.h"

#include <QPointer>
#include <functional>
#include <utility>

#include <QAbstractItemView>
class QLineEdit;
class QRadioButton;

// "Localizar" over a beneficiary list: by name, code, CPF or CCO, from the start of the value
// and without regard to case. The list's model searches its rows and then the whole list (a
// paged list shows the page of the match). OK closes only after a match.
class TfrmLocalizaBeneficiario : public TKVfrmDialog
{
    Q_OBJECT
public:
    explicit TfrmLocalizaBeneficiario(QAbstractItemView* grade = nullptr, QWidget* parent = nullptr);

    // The dialog over that grid, modally; true when the grid stands on the row found.
    static bool Executar(QWidget* dono, QAbstractItemView* grade);
    // Makes this dialog the locate of the critique lists.
    static void InstalarLocalizacao();

    // The field the chosen option searches.
    QString Campo() const;
    // The value searched: a CPF without its mask characters.
    QString Conteudo() const;
    // Runs the search with its messages; then depois, and Localizado, with whether it matched
    // (the grid then stands on the row). A list read off the window's thread answers once its
    // read is over.
    void Localizar(std::function<void(bool achou)> depois);
    void btnOKClick() override;

    QRadioButton* rbNome() const { return FrbNome; }
    QRadioButton* rbCodigo() const { return FrbCodigo; }
    QRadioButton* rbCPF() const { return FrbCPF; }
    QRadioButton* rbCCO() const { return FrbCCO; }
    QLineEdit* edtConteudo() const { return FedtConteudo; }

signals:
    void Localizado(bool achou);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void EscolherCampo();
    std::pair<QString, QString> Opcao() const;
    QString Rotulo() const;

    QPointer<QAbstractItemView> FGrade;
    QRadioButton* FrbNome;
    QRadioButton* FrbCodigo;
    QRadioButton* FrbCPF;
    QRadioButton* FrbCCO;
    QLineEdit* FedtConteudo;
};
