#include "ImportaMovimentoXML.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include "DOVRIN.Lib.h"
#include "GenericoValida.Interface.h"
#include "Importa.Comum.h"
#include "ImportaErro.h"
#include "KV.Data.Batch.h"
#include "KV.Data.h"
#include "KV.Dominio.Mensagem.h"
#include "KV.Gravador.Modelo.h"
#include "KV.System.Date.h"
#include "KV.System.Environment.h"
#include "Movimento.Entity.h"
#include "OperadoraOpcao.Entity.h"

namespace {

const QString kBreak = QStringLiteral("\r\n");

enum class TConv { Primeiros, Texto, Inteiro, Data };

struct TCampo
{
    QString TMovimentoModel::*Texto = nullptr;
    int TMovimentoModel::*Inteiro = nullptr;
    TDate TMovimentoModel::*Data = nullptr;
    TConv Conv;
    int Tamanho;
};

// Element or attribute name (lower case) to the movement field it fills.
const QHash<QString, TCampo>& Campos()
{
    using M = TMovimentoModel;
    static const QHash<QString, TCampo> campos = {
        {QStringLiteral("cco"), {&M::CCO, nullptr, nullptr, TConv::Primeiros, 12}},
        {QStringLiteral("cpf"), {&M::CPF, nullptr, nullptr, TConv::Primeiros, 11}},
        {QStringLiteral("dn"), {&M::DECLARACAO_NASCIDO_VIVO, nullptr, nullptr, TConv::Primeiros, 11}},
        {QStringLiteral("pispasep"), {&M::PIS_PASEP, nullptr, nullptr, TConv::Primeiros, 11}},
        {QStringLiteral("cns"), {&M::CNS, nullptr, nullptr, TConv::Primeiros, 15}},
        {QStringLiteral("nome"), {&M::NOME, nullptr, nullptr, TConv::Primeiros, 70}},
        {QStringLiteral("sexo"), {&M::ID_SEXO, nullptr, nullptr, TConv::Primeiros, 1}},
        {QStringLiteral("datanascimento"), {nullptr, nullptr, &M::DATA_NASCIMENTO, TConv::Data, 0}},
        {QStringLiteral("nomemae"), {&M::NOME_MAE_BENEFICIARIO, nullptr, nullptr, TConv::Primeiros, 70}},
        {QStringLiteral("logradouro"), {&M::ENDERECO, nullptr, nullptr, TConv::Primeiros, 50}},
        {QStringLiteral("numero"), {&M::NUMERO_ENDERECO, nullptr, nullptr, TConv::Primeiros, 5}},
        {QStringLiteral("complemento"), {&M::COMPLEMENTO_ENDERECO, nullptr, nullptr, TConv::Primeiros, 15}},
        {QStringLiteral("bairro"), {&M::BAIRRO, nullptr, nullptr, TConv::Primeiros, 30}},
        {QStringLiteral("codigomunicipio"), {nullptr, &M::ID_MUNICIPIO, nullptr, TConv::Inteiro, 0}},
        {QStringLiteral("codigomunicipioresidencia"), {nullptr, &M::ID_MUNICIPIO_RESIDENCIA, nullptr, TConv::Inteiro, 0}},
        {QStringLiteral("cep"), {&M::CEP, nullptr, nullptr, TConv::Primeiros, 8}},
        {QStringLiteral("tipoendereco"), {&M::TIPO_ENDERECO, nullptr, nullptr, TConv::Primeiros, 1}},
        {QStringLiteral("resideexterior"), {&M::RESIDE_EXTERIOR, nullptr, nullptr, TConv::Primeiros, 1}},
        {QStringLiteral("codigobeneficiario"), {&M::ID_BENEFICIARIO, nullptr, nullptr, TConv::Primeiros, 30}},
        {QStringLiteral("codigobeneficiariotitular"), {&M::ID_BENEFICIARIO_TITULAR, nullptr, nullptr, TConv::Primeiros, 30}},
        {QStringLiteral("ccobeneficiariotitular"), {&M::ID_BENEFICIARIO_TITULAR, nullptr, nullptr, TConv::Primeiros, 30}},
        {QStringLiteral("relacaodependencia"), {nullptr, &M::ID_RELACAO_DEPENDENCIA, nullptr, TConv::Inteiro, 0}},
        {QStringLiteral("datacontratacao"), {nullptr, nullptr, &M::DATA_ADESAO, TConv::Data, 0}},
        {QStringLiteral("datareativacao"), {nullptr, nullptr, &M::DATA_REATIVACAO, TConv::Data, 0}},
        {QStringLiteral("datacancelamento"), {nullptr, nullptr, &M::DATA_CANCELAMENTO, TConv::Data, 0}},
        {QStringLiteral("motivocancelamento"), {nullptr, &M::ID_MOTIVO_CANCELAMENTO, nullptr, TConv::Inteiro, 0}},
        {QStringLiteral("numeroplanoans"), {&M::RPS, nullptr, nullptr, TConv::Primeiros, 9}},
        {QStringLiteral("numeroplanoportabilidade"), {&M::RPS_ORIGEM_PORTABILIDADE, nullptr, nullptr, TConv::Primeiros, 9}},
        {QStringLiteral("numeroplanooperadora"), {&M::SCPA, nullptr, nullptr, TConv::Primeiros, 20}},
        {QStringLiteral("coberturaparcialtemporaria"), {&M::COBERTURA_PARCIAL, nullptr, nullptr, TConv::Primeiros, 1}},
        {QStringLiteral("itensexcluidoscobertura"), {&M::ITENS_EXCLUIDO_COBERTURA, nullptr, nullptr, TConv::Primeiros, 1}},
        {QStringLiteral("cnpjempresacontratante"), {&M::CNPJ_PLANO_COLETIVO, nullptr, nullptr, TConv::Primeiros, 14}},
        {QStringLiteral("ceiempresacontratante"), {&M::CEI_PLANO_COLETIVO, nullptr, nullptr, TConv::Primeiros, 14}},
        {QStringLiteral("caepfempresacontratante"), {&M::caepfempresacontratante, nullptr, nullptr, TConv::Primeiros, 14}},
    };
    return campos;
}

// The movement under way and the values of it that did not convert.
struct TMovimentoLido
{
    TMovimento Movimento;
    QStringList Falhas;
};

bool DataXML(const QString& v, TDate& data)
{
    if (v.size() != 10 || v.at(4) != QLatin1Char('-') || v.at(7) != QLatin1Char('-'))
        return false;
    bool okA = false, okM = false, okD = false;
    const int a = v.left(4).toInt(&okA), m = v.mid(5, 2).toInt(&okM), d = v.mid(8, 2).toInt(&okD);
    return okA && okM && okD && KVDate::TryEncodeDate(a, m, d, data);
}

} // namespace

TImportaMovimentoXML::TImportaMovimentoXML()
    : FImportaErro(std::make_unique<TImportaErro>()), FGenericoValida(TGenericoValidaFactory::Criar())
{
}

TImportaMovimentoXML::~TImportaMovimentoXML() = default;

bool TImportaMovimentoXML::Executar(const QString& NomeArquivo)
{
    FNomeArquivo = NomeArquivo;
    FMensagemErro.clear();
    FQtdBeneficiario = FQtdImportados = FQtdRejeitados = 0;
    const bool utilizarBaseANS = FForcarBaseANS >= 0 ? FForcarBaseANS == 1 : TOperadoraOpcaoDAL().GetVerificarBaseANS();
    const bool todosOuNenhum = !FImportarComErro && !FDesconsiderarComErro;
    const bool prefill = utilizarBaseANS && !FImportarComErro;
    const QString operadora = KVImporta::Variavel(QStringLiteral("id_operadora"));
    const QString trimestre = KVImporta::Variavel(QStringLiteral("id_trimestre"));

    QFile file(NomeArquivo);
    if (!file.exists()) {
        FMensagemErro = QStringLiteral("O arquivo não existe ") + NomeArquivo;
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        FMensagemErro = QStringLiteral("Não foi possível abrir o arquivo ") + NomeArquivo + kBreak + file.errorString();
        return false;
    }

    std::unique_ptr<TKVQuery> qryBase;
    if (prefill) {
        qryBase = KVData::CreateQuery();
        qryBase->SQL() << QStringLiteral("select * from ") + KVImporta::TabelaBaseANS()
                              + QStringLiteral(" where id_operadora = :pid_operadora and cco = :pcco");
        qryBase->SetParam(QStringLiteral("pid_operadora"), operadora);
    }

    int movimentoID = KVData::GetNextId(QStringLiteral("Movimento"), QStringLiteral("MovimentoID"));
    bool errosEncontrados = false;
    bool cancelado = false;
    bool falhou = false;
    int cont = 0;

    FSubjectInfo.Max = static_cast<int>(qMin<qint64>(file.size(), INT_MAX));
    FSubjectInfo.Position = 0;
    NotifyObservers();

    const QHash<QString, TCampo>& campos = Campos();
    TKVTransaction transacao(nullptr, TKVTransaction::TKind::Batch);
    TKVGravadorModelo<TMovimentoModel> gravador(transacao);
    std::unique_ptr<TMovimentoLido> atual;
    QXmlStreamReader xml(&file);
    QString texto;
    QString elementoTexto;

    const auto aplicar = [&](const QString& nome, const QString& valorBruto) {
        if (!atual)
            return;   // header and epilogue add nothing
        const auto it = campos.constFind(nome.trimmed().toLower());
        if (it == campos.cend())
            return;
        const TCampo& c = it.value();
        TMovimentoModel& m = atual->Movimento.model();
        const QString valor = valorBruto.trimmed();
        switch (c.Conv) {
        case TConv::Primeiros:
        case TConv::Texto:
            m.*(c.Texto) = c.Tamanho > 0 ? valor.left(c.Tamanho) : valor;
            break;
        case TConv::Inteiro: {
            bool ok = false;
            const int v = valor.toInt(&ok);
            if (ok)
                m.*(c.Inteiro) = v;
            else
                atual->Falhas << QStringLiteral("O elemento ") + nome + QStringLiteral(" deve conter um número: \"")
                                     + valor.left(40) + QLatin1Char('"');
            break;
        }
        case TConv::Data: {
            TDate d = 0;
            if (DataXML(valor, d))
                m.*(c.Data) = d;
            else
                atual->Falhas << QStringLiteral("Data enviada não está no formato XML(yyyy-mm-dd) ") + valor.left(40)
                                     + QStringLiteral(" (elemento ") + nome + QLatin1Char(')');
            break;
        }
        }
        if (c.Texto == &TMovimentoModel::CCO && prefill && !m.CCO.isEmpty()) {
            qryBase->SetParam(QStringLiteral("pcco"), m.CCO);
            qryBase->Open();
            if (!qryBase->Eof()) {
                const QString cco = m.CCO;
                KVData::GetValuesFromDataset(*qryBase, m);
                // The register's own columns are no movement data.
                m.CCO = cco;
                m.MovimentoID = 0;
                m.ID_OPERADORA = operadora;
                m.ID_TRIMESTRE = trimestre;
                m.TemErro.clear();
                m.PROCESSADO.clear();
            }
            qryBase->Close();
        }
    };

    try {
        while (!xml.atEnd() && !cancelado) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                const QString nome = xml.name().toString();
                texto.clear();
                elementoTexto = nome;
                if (!TMovimentoBLL::GetIDMovimentoFromName(nome).isEmpty()) {
                    atual = std::make_unique<TMovimentoLido>();
                    atual->Movimento.BLL().Clear(atual->Movimento.model());
                }
                for (const QXmlStreamAttribute& a : xml.attributes())
                    aplicar(a.name().toString(), a.value().toString());
            } else if (token == QXmlStreamReader::Characters) {
                if (!xml.isWhitespace())
                    texto += xml.text();
            } else if (token == QXmlStreamReader::EndElement) {
                const QString nome = xml.name().toString();
                FSubjectInfo.Position = static_cast<int>(qMin<qint64>(file.pos(), INT_MAX));
                if (!texto.isEmpty() && nome == elementoTexto)
                    aplicar(nome, texto);
                texto.clear();
                elementoTexto.clear();
                const QString tipo = TMovimentoBLL::GetIDMovimentoFromName(nome);
                if (tipo.isEmpty() || !atual)
                    continue;
                TMovimentoModel& m = atual->Movimento.model();
                m.ID_TIPO_MOVIMENTO = tipo;
                m.MovimentoID = movimentoID;
                m.ID_OPERADORA = operadora;
                m.ID_TRIMESTRE = trimestre;
                m.ID_MUNICIPIO = TDOVRINLib::CorrigirMunicipio(m.ID_MUNICIPIO);
                m.ID_MUNICIPIO_RESIDENCIA = TDOVRINLib::CorrigirMunicipio(m.ID_MUNICIPIO_RESIDENCIA);
                ++FQtdBeneficiario;
                ++cont;
                FSubjectInfo.VarText = KVFormatarContagem(FQtdBeneficiario);

                bool rejeitado = false;
                if (!atual->Falhas.isEmpty()) {
                    FImportaErro->SalvarErro(movimentoID, QString(), m);
                    for (const QString& f : std::as_const(atual->Falhas))
                        FImportaErro->SalvarErroLancamento(f, QStringLiteral("Erro"), 0, 0);
                    rejeitado = true;
                } else if (!FImportarComErro) {
                    FGenericoValida->ValidarMovimento(m);
                    if (FGenericoValida->GetAlertList().Count() > 0) {
                        FImportaErro->SalvarErro(movimentoID, QString(), m);
                        FImportaErro->SalvarAlertas(FGenericoValida->GetAlertList());
                        rejeitado = true;
                    }
                }
                if (rejeitado) {
                    errosEncontrados = true;
                    ++FQtdRejeitados;
                } else {
                    if (FImportarComErro)
                        m.TemErro = QStringLiteral("I");
                    gravador.Gravar(m);
                    ++FQtdImportados;
                    ++movimentoID;
                }
                atual.reset();
                if (cont >= 50) {
                    NotifyObservers();
                    KVEnvironment::GCCollector();
                    cont = 0;
                }
                if (KVImporta::Cancelado(*this))
                    cancelado = true;
            }
        }
        if (!cancelado && xml.hasError()) {
            falhou = true;
            FMensagemErro = QStringLiteral("O arquivo ") + NomeArquivo
                            + QStringLiteral(" não é um XML válido (o arquivo pode estar incompleto).") + kBreak
                            + QStringLiteral("Linha ") + QString::number(xml.lineNumber()) + QStringLiteral(", coluna ")
                            + QString::number(xml.columnNumber()) + QStringLiteral(": ") + xml.errorString() + kBreak
                            + QStringLiteral("Nenhum movimento foi importado.");
        }
    } catch (const std::exception& e) {
        falhou = true;
        FMensagemErro = QStringLiteral("Erro.") + kBreak + kBreak + KVImporta::ClasseDe(e) + kBreak
                        + KVImporta::MensagemDe(e);
    }

    FImportaErro->CommitUpdates();
    if (falhou || (todosOuNenhum && (errosEncontrados || cancelado))) {
        transacao.Rollback();
        FQtdImportados = 0;
    } else {
        try {
            transacao.Commit();
        } catch (const std::exception& e) {
            falhou = true;
            FQtdImportados = 0;
            FMensagemErro = QStringLiteral("Erro.") + kBreak + kBreak + KVImporta::ClasseDe(e) + kBreak
                            + KVImporta::MensagemDe(e);
        }
    }
    FSubjectInfo.Position = FSubjectInfo.Max;
    NotifyObservers();
    if (falhou) {
        KVDominioMensagem::Aviso(FMensagemErro, QStringLiteral("Erro"));
        return false;
    }
    if (cancelado)
        return false;
    return !(todosOuNenhum && errosEncontrados);
}
