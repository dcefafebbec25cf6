#pragma once

#include "Dominio.ParTrabalho.h"
#include "Dominio.Types.h"

#include <QHash>
#include <QString>
#include <memory>

class TKVMemTable;
class TKVReportDefinition;

// The critique catalogue (table Erro), read once per report: the regulator's message and the
// field of every code.
class TRptCatalogoErro
{
public:
    // Reads the whole catalogue (one statement).
    TRptCatalogoErro();

    QString Mensagem(const QString& erroID) const;
    // What a critique line prints: message, a line break, field + ": " + content. The free-text
    // critique "0000" and codes missing from the catalogue print their content alone.
    QString Descricao(const QString& erroID, const QString& conteudo) const;

    // The picture of an alert type: exactly "Erro" gives the error picture, anything else the
    // warning one. The ids are set on the report with AddImagens.
    static QString Imagem(const QString& tipoAlerta);
    static void AddImagens(TKVReportDefinition& report);
    static inline const QString kImagemErro = QStringLiteral("KV_TICKERROR16");
    static inline const QString kImagemAviso = QStringLiteral("KV_TICKWARNING16");

    // A code as printed: "0412" gives "04.12".
    static QString Codigo(const QString& erroID);
    // The name of a movement kind ("1" "Inclusão" ... "5" "Reativação"), empty for any other.
    static QString NomeMovimento(const QString& tipo);

private:
    struct TEntrada
    {
        QString Campo;
        QString Mensagem;
    };
    QHash<QString, TEntrada> FErros;
};

// A critique report: built by its constructor (the catalogue read, the statements set), shown
// by the caller through TRptImpressao with NomeArquivo and ComContaEmail.
class TRptErroBase
{
public:
    virtual ~TRptErroBase();
    TKVReportDefinition& Definicao() const { return *FDefinicao; }
    QString NomeArquivo;
    bool ComContaEmail = false;

protected:
    TRptErroBase();
    std::unique_ptr<TKVReportDefinition> FDefinicao;
    std::shared_ptr<TRptCatalogoErro> FCatalogo;
};

// "Erros de Validação dos Beneficiários" (register "Beneficiario") or "Erros de Validação do
// Arquivo de Conferência" ("Beneficiario_ANS"): a block per beneficiary of the working
// operator with its critiques, in name order.
class TrptErroBeneficiario : public TRptErroBase
{
public:
    TrptErroBeneficiario(const TParTrabalho& par, const QString& nomeTabelaBeneficiario);
};

// "Erros de Validação do Movimento" of the working operator and competence: by movement (a
// block per movement with its critiques), or by code (a block per code with its movements).
class TrptErroMovimento : public TRptErroBase
{
public:
    enum TAgrupamento { agMovimento, agErro };
    explicit TrptErroMovimento(const TParTrabalho& par, TAgrupamento agrupamento = agMovimento);
};

// "Erros de Importação - Beneficiários" or "... - Movimento": a block per line read by the
// last import (table Importa) with its critiques; lines without critiques print their block.
class TrptErroImportacao : public TRptErroBase
{
public:
    TrptErroImportacao(const TParTrabalho& par, TEntidade entidade);
};

// "Resumo de Erros" over the caller's summary table (ErroID, Descricao, Quantidade,
// percentual, TipoAlerta), which must outlive the report and is left unchanged.
class TrptResumoProcess : public TRptErroBase
{
public:
    TrptResumoProcess(const TParTrabalho& par, const TKVMemTable& resumo);
};
