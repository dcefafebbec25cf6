#pragma once

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "Dominio.ParTrabalho.h"
#include "KV.Patterns.h"
#include "KV.Xml.h"
#include "SIB.IN55.h"
#include "SIB.XmlWriter.h"

class TKVConnection;

// The movements of one operator and competence read from table Movimento, in file order, each
// turned into the values its SIB element carries: the value rules of TSIBValorXml and the
// field-obligation matrix evaluated per movement. The read is forward-only, so the rows are not
// held in memory.
class TSIBMovimentoFonteQuery : public TSIBMovimentoFonte
{
public:
    // Opens the query on conn (the default connection when null). Kinds in array order; an empty
    // list (or semMovimento) selects nothing; with movimentoID, that movement only. Throws
    // EKVDatabaseError when the query fails.
    TSIBMovimentoFonteQuery(TKVConnection* conn, const QString& operadoraID, const QString& trimestreID,
                            const TArrayOfMovimento& tipos, bool semMovimento, TDate dataAtual,
                            std::optional<int> movimentoID = std::nullopt);
    ~TSIBMovimentoFonteQuery() override;

    // Rows the query selects (a count of its own, as the read is forward-only).
    qint64 Quantidade() const { return m_quantidade; }
    std::optional<TSIBMovimentoXml> Proximo() override;
    // The id of the movement Proximo gave last.
    int MovimentoID() const { return m_movimentoID; }

    // The statement's lines with the kind conditions for those kinds (codes as literals: they
    // are the program's own constants, never input).
    static QStringList SQL(const TArrayOfMovimento& tipos, bool semMovimento, bool contar = false,
                           bool umMovimento = false);

private:
    QSqlQuery m_query;
    qint64 m_quantidade = 0;
    int m_movimentoID = 0;
    TSIBIN55 m_in55;
    TKVXMLEscape m_escape;
};

// The stored sequence of one operator and competence (TOpcaoDAL). A competence without its
// settings row gets one when the first file is stored, so the next file never repeats the
// number.
class TSIBSequencialOpcao : public TSIBSequencial
{
public:
    explicit TSIBSequencialOpcao(TParTrabalho par) : FPar(std::move(par)) {}
    int GetSequencial() override;
    void UpdateSequencial(int sequencial) override;

private:
    TParTrabalho FPar;
};

// Writes the SIB submission files of one operator and competence from table Movimento: the
// chosen kinds, or a file declaring why nothing is sent. The bar counts the movements written;
// after the run Position also counts one step per file saved. It cannot be cancelled. A file
// that cannot be written ends the run with MensagemErro(); a database failure throws
// EKVException. Either way the files saved before stay on disk and in ListaArquivoGerado, with
// their sequence numbers stored.
class TGerarXML : public TSubject
{
public:
    TGerarXML();
    ~TGerarXML() override;

    TKVConnection* Conn = nullptr;                    // the movement query's; null: the default
    bool ValidarXML = true;                           // false adds "SV" to the version
    TArrayOfMovimento MovimentoGerar;                 // kinds, ascending
    bool InexistenciaBeneficiarioAtiva = false;       // declared without movement
    QStringList ListaArquivoGerado;
    int qtdMaximaPorArquivo = kSIBQtdMaximaPorArquivo;

    // The clock of file names and header time stamps (tests pin it); the current time by default.
    void SetRelogio(TSIBXmlWriter::Relogio relogio) { m_relogio = std::move(relogio); }
    // The version written in the header; the application's product version by default.
    void SetVersaoAplicativo(const QString& versao) { m_versao = versao; }

    // Writes into Pasta (an existing folder) the movements of the pair, whose settings row keeps
    // the sequence numbers. True when every file is written; false with MensagemErro() otherwise.
    bool Executar(const QString& Pasta, const TParTrabalho& par);
    void GetArquivosGerado(QStringList& lista) const { lista.append(ListaArquivoGerado); }

    // The reason code of a competence without movement, from the pair's Operadora row read with
    // the same test as TDOVRINLib::MarcouSemMovimento: "62", "61" or empty.
    static QString MotivoNaoEnvio(const TParTrabalho& par);

private:
    TSIBXmlWriter::Relogio m_relogio;
    std::optional<QString> m_versao;
};
