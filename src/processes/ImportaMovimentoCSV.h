#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "ImportaMovimento.Comum.h"
#include "KV.TextFile.h"
#include "KV.Windows.AlertList.h"

// One non-blank line of a movement CSV file, with the movement kind 1 to 5 of its first value
// (0 when that is no kind).
struct TLinhaMovimentoCSV : TKVLinhaCSV
{
    int Tipo = 0;
};

// Reads a movement CSV file: ';'-delimited, one movement per line, the kind first, one layout
// per kind (TMovimentoBLL), through the imports' one delimited reader (TKVLeitorCSV: encoding,
// header, blank lines, quotes). Needs no database.
class TLeitorMovimentoCSV
{
public:
    explicit TLeitorMovimentoCSV(bool primeiraLinhaCabecalho = false);

    // False with ErroAbertura() when the file does not exist or cannot be opened.
    bool Abrir(const QString& nomeArquivo) { return FLeitor.Abrir(nomeArquivo); }
    const QString& ErroAbertura() const { return FLeitor.ErroAbertura(); }
    // The next line, its values split under its kind's layout; nullopt at the end of the file.
    std::optional<TLinhaMovimentoCSV> Proxima();
    // The same into linha, whose strings are reused where no one else holds them; false at the
    // end of the file.
    bool Proxima(TLinhaMovimentoCSV& linha);
    // Percentage of the file read.
    int PercentualLido() const { return FLeitor.PercentualLido(); }

    // The layout check of a line: a first value that is no kind, a number of values that is not
    // its layout's (kinds 1 to 3 may leave out their last value, the CAEPF) and values that fail
    // their column's type. True when the line passes; otherwise Alertas() holds the messages.
    // Values of integer columns come back trimmed.
    bool Checar(TLinhaMovimentoCSV& linha);
    const TKVAlertList& Alertas() const { return FAlertas; }

    // The layout of a kind 1 to 5 (the column names in file order).
    static const QStringList& Layout(int tipo);

private:
    void UsarLayout(int tipo);

    TKVLeitorCSV FLeitor;
    int FTipoLayout = 0;   // the kind whose layout the reader holds
    TKVAlertList FAlertas;
};

// Reads a movement CSV file (TLeitorMovimentoCSV) into table Movimento for the working operator
// and competence: each line is checked against its layout, prefilled from the regulator's copy
// (kinds 2 to 5, by the CCO), filled by its layout, checked by the critique rules and stored or
// rejected (TImportaMovimento: the policies, the transaction and the outcome).
class TImportaMovimentoCSV : public TImportaMovimento
{
public:
    explicit TImportaMovimentoCSV(TParTrabalho par, TFabricaMotor fabrica = {});
    ~TImportaMovimentoCSV() override;

    bool FPrimeiraLinhaCabecalho = false;

    // True when the run succeeded and was committed; false when the file is missing or cannot be
    // opened, a line was rejected under the default policy or the user cancelled (MensagemErro()
    // says which, nothing of the run is stored). Throws EKVException on an unexpected error.
    bool Executar(const QString& nomeArquivo);

protected:
    bool Abrir(const QString& nomeArquivo) override;
    bool LerRegistro() override;
    void GravarRegistro() override;
    void Encerrar() override;
    QString Onde() const override;
    int Posicao() const override;
    QString TextoProgresso() const override;

private:
    struct TLeitura;
    std::unique_ptr<TLeitura> FLeitura;
};
