#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The movement kinds of a SIB file (TMovimentoGerar) are the domain's.
#include "Dominio.Types.h"
#include "KV.System.Exceptions.h"

class TKVXMLEscape;

using TArrayOfMovimento = QList<TMovimentoGerar>;

// The regulator's SIB schema namespace and the file's schema location built from it.
inline constexpr const char* kSIBNamespace = "http://www.ans.gov.br/padroes/sib/schemas";
inline const QString kSIBSchemaLocation =
    QStringLiteral("http://www.ans.gov.br/padroes/sib/schemas "
                   "http://www.ans.gov.br/padroes/sib/schemas/sib.xsd");
// The regulator's CNPJ, the file's destination (the family shell's library gives the same).
inline constexpr const char* kSIBCnpjANS = "03589068000146";
// Most movements in one file.
inline constexpr int kSIBQtdMaximaPorArquivo = 100000;

// One movement as it goes into the file: the kind and, per element, the text to write. An element
// without value (nullopt) is not written. The values are final: the caller has applied the value
// rules and the field-obligation matrix (see TSIBValorXml for the value rules).
// "motivoCancelamento" is written, with its value or empty, exactly when "dataCancelamento" is.
struct TSIBMovimentoXml
{
    TMovimentoGerar Tipo = tmgInclusao;
    std::optional<QString> cco;
    // identificacao
    std::optional<QString> cpf, dn, pisPasep, cns, nome, sexo, dataNascimento, nomeMae;
    // endereco
    std::optional<QString> logradouro, numero, complemento, bairro, codigoMunicipio,
        codigoMunicipioResidencia, cep, tipoEndereco, resideExterior;
    // vinculo
    std::optional<QString> codigoBeneficiario, relacaoDependencia, codigoBeneficiarioTitular,
        dataContratacao, dataReativacao, dataCancelamento, motivoCancelamento, numeroPlanoANS,
        numeroPlanoPortabilidade, numeroPlanoOperadora, coberturaParcialTemporaria,
        itensExcluidosCobertura, cnpjEmpresaContratante, ceiEmpresaContratante,
        caepfEmpresaContratante;
};

// The value rules of the file's elements.
class TSIBValorXml
{
public:
    TSIBValorXml() = delete;
    // Trimmed: leading and trailing blanks and control characters removed. The caller decodes
    // entity references before.
    static QString Texto(const QString& decoded);
    // A text column as the file carries it: its entity references decoded, then trimmed.
    static QString TextoColuna(const QString& raw, const TKVXMLEscape& escape);
    // "YYYY-MM-DD"; an empty date is the zero date 1899-12-30.
    static QString Data(const QDate& date);
    // Decimal without leading zeros.
    static QString Inteiro(qint64 value);
    // The first six characters of the column's text.
    static QString Municipio(const QString& columnText);
    // "62" when the competence is marked without update, else "61" when marked without
    // beneficiaries, else empty.
    static QString MotivoNaoEnvio(bool inexistenciaBeneficiario, bool inexistenciaAtualizacao);
};

// Every text the movement's element puts in the file, in file order, with the element's name
// (the same walk the writer makes).
void SIBTextosDoMovimento(const TSIBMovimentoXml& m, const std::function<void(const char* elemento, const QString& texto)>& f);

// Where the movements come from, one at a time in file order; nullopt at the end.
class TSIBMovimentoFonte
{
public:
    virtual ~TSIBMovimentoFonte() = default;
    virtual std::optional<TSIBMovimentoXml> Proximo() = 0;
};

// The stored transaction sequence of the operator and competence: the single source of the
// files' sequence numbers. Read before each file, written after the file is saved.
class TSIBSequencial
{
public:
    virtual ~TSIBSequencial() = default;
    virtual int GetSequencial() = 0;
    virtual void UpdateSequencial(int sequencial) = 0;
};

// A sequence kept in memory (tests, tools).
class TSIBSequencialMemoria : public TSIBSequencial
{
public:
    explicit TSIBSequencialMemoria(int inicial = 0) : m_valor(inicial) {}
    int GetSequencial() override { return m_valor; }
    void UpdateSequencial(int sequencial) override { m_valor = sequencial; }

private:
    int m_valor;
};

// A file that could not be written.
class TSIBXmlErro : public EKVFileError
{
public:
    using EKVFileError::EKVFileError;
    QString className() const override { return QStringLiteral("TSIBXmlErro"); }
};

// Writes the SIB submission files (".sbx") of one operator and competence from plain movement
// records, streaming each file to disk. A file holds at most QtdMaximaPorArquivo movements; more
// movements go to further files, each with its own name, sequence number, time stamp and hash.
class TSIBXmlWriter
{
public:
    struct Cabecalho
    {
        QString OperadoraID;                          // six-digit ANS registration
        QString VersaoAplicativo;                     // the product version
        bool ValidarXML = true;                       // false adds "SV" to the version
        QString CnpjDestino = QString::fromLatin1(kSIBCnpjANS);
        QString MotivoNaoEnvio;                       // used when there is no movement
    };
    // Called as the process notifies its observers: position (movements written plus one per
    // file saved) and the count of movements in the current file.
    using Progresso = std::function<void(qint64 posicao, int movimentosNoArquivo)>;
    using Relogio = std::function<QDateTime()>;

    TSIBXmlWriter(Cabecalho cabecalho, TSIBSequencial& sequencial, Relogio relogio = {});

    void SetQtdMaximaPorArquivo(int qtd) { m_qtdMaxima = qtd > 0 ? qtd : kSIBQtdMaximaPorArquivo; }
    int QtdMaximaPorArquivo() const { return m_qtdMaxima; }
    void SetProgresso(Progresso progresso) { m_progresso = std::move(progresso); }

    // Writes the files into pasta; the first file is written even without movements (it then
    // declares the reason for not sending). Returns the full paths written, in order; throws
    // TSIBXmlErro when a file cannot be written (files saved before it stay).
    QStringList Gerar(const QString& pasta, TSIBMovimentoFonte& fonte);

    const QStringList& ListaArquivoGerado() const { return m_arquivos; }

    // The file name for an operator and an instant: registration + yyyyMMddHHmmss + ".sbx".
    static QString NomeArquivo(const QString& operadoraID, const QDateTime& instante);

private:
    QDateTime instanteDoArquivo(const QString& pasta);

    Cabecalho m_cabecalho;
    TSIBSequencial& m_sequencial;
    Relogio m_relogio;
    Progresso m_progresso;
    int m_qtdMaxima = kSIBQtdMaximaPorArquivo;
    QStringList m_arquivos;
    QDateTime m_ultimoInstante;
};
