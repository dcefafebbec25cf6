#include "ImportaSIBConferencia.h"

#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>
#include <optional>
#include <vector>

#include "Beneficiario_ANS.Entity.h"
#include "KV.Controle.h"
#include "KV.Data.Coluna.h"
#include "KV.Data.h"
#include "KV.Dominio.Exclusao.h"
#include "KV.Gravador.Modelo.h"
#include "KV.Importacao.Antecipada.h"
#include "KV.Importacao.Xml.h"
#include "KV.System.Date.h"

namespace {

using M = TBeneficiario_ANSModel;
const QString kBreak = QStringLiteral("\r\n");
const QString kNada = kBreak + QStringLiteral("Nenhum beneficiário deste arquivo foi importado.");
// The root element of the regulator's SIB messages, conference files included.
const QString kRaiz = QStringLiteral("mensagemSIB");

enum class TConv { Texto, Inteiro, Data, Situacao };

struct TCampo
{
    const TKVColuna<M>* Coluna;
    TConv Conv;
    int Tamanho;   // texts: first n characters, 0 for as read
};

// Element or attribute name (lower case) to the column it fills.
const QHash<QString, TCampo>& Campos()
{
    static const QHash<QString, TCampo> campos = [] {
        struct TDef { const char* nome; const char* coluna; TConv conv; int tamanho; };
        static const TDef defs[] = {
            {"cco", "CCO", TConv::Texto, 12},
            {"situacao", "SITUACAO", TConv::Situacao, 0},
            {"cpf", "CPF", TConv::Texto, 11},
            {"dn", "DECLARACAO_NASCIDO_VIVO", TConv::Texto, 11},
            {"pispasep", "PIS_PASEP", TConv::Texto, 11},
            {"cns", "CNS", TConv::Texto, 15},
            {"nome", "NOME", TConv::Texto, 70},
            {"sexo", "ID_SEXO", TConv::Texto, 1},
            {"datanascimento", "DATA_NASCIMENTO", TConv::Data, 0},
            {"nomemae", "NOME_MAE_BENEFICIARIO", TConv::Texto, 70},
            {"logradouro", "ENDERECO", TConv::Texto, 50},
            {"numero", "NUMERO_ENDERECO", TConv::Texto, 5},
            {"complemento", "COMPLEMENTO_ENDERECO", TConv::Texto, 15},
            {"bairro", "BAIRRO", TConv::Texto, 30},
            {"codigomunicipio", "ID_MUNICIPIO", TConv::Inteiro, 0},
            {"codigomunicipioresidencia", "ID_MUNICIPIO_RESIDENCIA", TConv::Inteiro, 0},
            {"cep", "CEP", TConv::Texto, 8},
            {"tipoendereco", "TIPO_ENDERECO", TConv::Texto, 1},
            {"resideexterior", "RESIDE_EXTERIOR", TConv::Texto, 0},
            {"codigobeneficiario", "ID_BENEFICIARIO", TConv::Texto, 0},
            {"codigobeneficiariotitular", "ID_BENEFICIARIO_TITULAR", TConv::Texto, 0},
            {"ccobeneficiariotitular", "ID_BENEFICIARIO_TITULAR", TConv::Texto, 0},
            {"relacaodependencia", "ID_RELACAO_DEPENDENCIA", TConv::Inteiro, 0},
            {"datacontratacao", "DATA_ADESAO", TConv::Data, 0},
            {"datareativacao", "DATA_REATIVACAO", TConv::Data, 0},
            {"datacancelamento", "DATA_CANCELAMENTO", TConv::Data, 0},
            {"motivocancelamento", "ID_MOTIVO_CANCELAMENTO", TConv::Inteiro, 0},
            {"numeroplanoans", "RPS", TConv::Texto, 9},
            {"numeroplanoportabilidade", "RPS_ORIGEM_PORTABILIDADE", TConv::Texto, 9},
            {"numeroplanooperadora", "SCPA", TConv::Texto, 20},
            {"coberturaparcialtemporaria", "COBERTURA_PARCIAL", TConv::Texto, 1},
            {"itensexcluidoscobertura", "ITENS_EXCLUIDO_COBERTURA", TConv::Texto, 1},
            {"cnpjempresacontratante", "CNPJ_PLANO_COLETIVO", TConv::Texto, 14},
            {"ceiempresacontratante", "CEI_PLANO_COLETIVO", TConv::Texto, 14},
            {"caepfempresacontratante", "caepfEmpresaContratante", TConv::Texto, 14},
        };
        QHash<QString, TCampo> h;
        for (const TDef& d : defs)
            if (const TKVColuna<M>* c = KVEntityGenerico<M>::Coluna(QLatin1String(d.coluna)))
                h.insert(QLatin1String(d.nome), {c, d.conv, d.tamanho});
        return h;
    }();
    return campos;
}

// A value of the file that cannot be stored: the file is refused.
class EConferenciaValor : public EKVConvertError
{
public:
    using EKVConvertError::EKVConvertError;
};

// Widths of the columns whose values are kept as read, from the database being written.
using TLarguras = QHash<const TKVColuna<M>*, int>;

TLarguras LargurasComoLidas()
{
    TLarguras larguras;
    for (const TCampo& c : Campos())
        if (c.Conv == TConv::Texto && c.Tamanho == 0)
            larguras.insert(c.Coluna, KVColuna::Largura(QStringLiteral("Beneficiario_ANS"), QString::fromLatin1(c.Coluna->Nome)));
    return larguras;
}

// The names met in a file as it writes them, to the field each fills (null for none): a file
// repeats a few names a million times. Bounded, for a file of ever new names.
using TNomesVistos = QHash<QString, const TCampo*>;

const TCampo* Campo(TNomesVistos& vistos, const QString& nome)
{
    const auto visto = vistos.constFind(nome);
    if (visto != vistos.cend())
        return visto.value();
    const auto& campos = Campos();
    const auto it = campos.constFind(nome.toLower());
    const TCampo* campo = it == campos.cend() ? nullptr : &it.value();
    if (vistos.size() < 256)
        vistos.insert(nome, campo);
    return campo;
}

void Aplicar(M& m, const TCampo& c, const QString& nome, const QString& valorBruto, const TLarguras& larguras)
{
    const QString valor = valorBruto.trimmed();
    switch (c.Conv) {
    case TConv::Texto:
        // A value kept as read that its column cannot hold refuses the file: cut, a beneficiary
        // code would pair with someone else's.
        if (c.Tamanho == 0) {
            const int largura = larguras.value(c.Coluna);
            if (!KVColuna::Cabe(valor, largura))
                throw EConferenciaValor(QStringLiteral("O elemento ") + nome + QStringLiteral(" tem mais de ")
                                        + QString::number(largura) + QStringLiteral(" caracteres: \"") + valor.left(40)
                                        + QLatin1Char('"'));
        }
        m.*(c.Coluna->Texto) = c.Tamanho > 0 ? valor.left(c.Tamanho) : valor;
        break;
    case TConv::Situacao:
        m.*(c.Coluna->Texto) = valor.compare(QLatin1String("INATIVO"), Qt::CaseInsensitive) == 0 ? QStringLiteral("3")
                                                                                                : QStringLiteral("1");
        break;
    case TConv::Inteiro: {
        bool ok = false;
        const int v = valor.toInt(&ok);
        if (!ok)
            throw EConferenciaValor(QStringLiteral("O elemento ") + nome + QStringLiteral(" deve conter um número: \"")
                                    + valor.left(40) + QLatin1Char('"'));
        m.*(c.Coluna->Inteiro) = v;
        break;
    }
    case TConv::Data: {
        TDate d = 0;
        bool ok = valor.size() == 10 && valor.at(4) == QLatin1Char('-') && valor.at(7) == QLatin1Char('-');
        if (ok) {
            bool a = false, b = false, e = false;
            const int ano = valor.left(4).toInt(&a), mes = valor.mid(5, 2).toInt(&b), dia = valor.mid(8, 2).toInt(&e);
            ok = a && b && e && KVDate::TryEncodeDate(ano, mes, dia, d);
        }
        if (!ok)
            throw EConferenciaValor(QStringLiteral("Data enviada não está no formato XML(yyyy-mm-dd) ") + valor.left(40));
        m.*(c.Coluna->Data) = d;
        break;
    }
    }
}

// A value holding a control character is refused as any value the copy cannot hold, named by
// the beneficiary's code (or CCO) and name.
void ChecarControle(const TKVRegistroXML& registro)
{
    for (const auto& [nome, valor] : registro.Valores) {
        const int codigo = KVControle::Primeiro(valor);
        if (codigo < 0)
            continue;
        QString cco, beneficiario, nomeBeneficiario;
        for (const auto& [n, v] : registro.Valores) {
            const QString chave = n.toLower();
            if (chave == QLatin1String("cco") && cco.isEmpty())
                cco = v;
            else if (chave == QLatin1String("codigobeneficiario") && beneficiario.isEmpty())
                beneficiario = v;
            else if (chave == QLatin1String("nome") && nomeBeneficiario.isEmpty())
                nomeBeneficiario = v;
        }
        throw EConferenciaValor(KVControle::Critica(
            KVControle::Registro(beneficiario.trimmed().isEmpty() ? cco : beneficiario, nomeBeneficiario), nome, codigo));
    }
}

// One record of the file made into its row; a value the copy cannot hold gives the reason the
// file is refused instead.
struct TLido
{
    M Modelo;
    QString Recusa;
};

// The record's values into a row of their own: nothing of an earlier record is carried over.
TLido Converter(const TKVRegistroXML& registro, TNomesVistos& nomes, const TLarguras& larguras)
{
    TLido lido;
    try {
        ChecarControle(registro);
        for (const auto& [nome, valor] : registro.Valores)
            if (const TCampo* campo = Campo(nomes, nome))
                Aplicar(lido.Modelo, *campo, nome, valor, larguras);
    } catch (const EConferenciaValor& e) {
        lido.Recusa = e.message();
    }
    return lido;
}

} // namespace

// The state of one file's run: its reader, the writer on the run's transaction and the next id.
struct TImportaSIBConferencia::TExecucao
{
    explicit TExecucao(const QString& nomeArquivo)
        : Leitor([](const QString& elemento) { return elemento.compare(QLatin1String("beneficiario"), Qt::CaseInsensitive) == 0; },
                 [nomeArquivo](const QXmlStreamReader& xml) {
                     if (xml.name().compare(kRaiz, Qt::CaseInsensitive) == 0)
                         return QString();
                     return QStringLiteral("O arquivo ") + nomeArquivo
                            + QStringLiteral(" não é um arquivo de conferência do SIB: o elemento raiz é \"")
                            + xml.qualifiedName().toString() + QStringLiteral("\" e deveria ser \"") + kRaiz
                            + QStringLiteral("\".");
                 })
    {
    }

    TKVLeitorRegistrosXML Leitor;
    TLarguras Larguras;
    std::unique_ptr<TKVLeituraAntecipada<TLido>> Antecipada;   // after Leitor: it goes first
    TLido* Lido = nullptr;                            // the row at hand, the read-ahead's
    int ProximoID = 0;
    std::unique_ptr<TKVGravadorModelo<M>> Gravador;
};

TImportaSIBConferencia::TImportaSIBConferencia(TParTrabalho par) : TComParTrabalho(std::move(par)), FOperadora(Par().Operadora)
{
    FNotificarACada = 300;
}

TImportaSIBConferencia::~TImportaSIBConferencia() = default;

void TImportaSIBConferencia::SetExcluirBeneficiario(bool value)
{
    if (value)
        FExcluirPendente = true;
}

bool TImportaSIBConferencia::Execute(const QString& nomeArquivo)
{
    FNomeArquivo = nomeArquivo;
    FSubjectInfo.Max = static_cast<int>(qMin<qint64>(QFileInfo(nomeArquivo).size(), INT_MAX));
    if (!Importar(nomeArquivo))
        return false;
    FExcluirPendente = false;
    FQtdBeneficiario += QtdImportados();
    return true;
}

bool TImportaSIBConferencia::Abrir(const QString& nomeArquivo)
{
    FExecucao = std::make_unique<TExecucao>(nomeArquivo);
    return FExecucao->Leitor.Abrir(nomeArquivo) || Falhar(FExecucao->Leitor.Erro() + kNada);
}

bool TImportaSIBConferencia::Preparar(TKVTransaction& transacao)
{
    TExecucao& run = *FExecucao;
    run.Larguras = LargurasComoLidas();
    run.ProximoID = KVData::GetNextId(QStringLiteral("Beneficiario_ANS"), QStringLiteral("BeneficiarioID"));
    run.Gravador = std::make_unique<TKVGravadorModelo<M>>(transacao);
    return true;
}

bool TImportaSIBConferencia::Substituir(TKVTransaction& transacao, const std::function<bool(qint64)>& aCadaLote)
{
    if (!FExcluirPendente)
        return true;
    return KVExcluirComCriticas(transacao, TKVTabelaComCriticas::BeneficiarioANS(),
                                QStringLiteral("id_operadora = :pid_operadora"),
                                {{QStringLiteral("pid_operadora"), FOperadora}}, aCadaLote);
}

bool TImportaSIBConferencia::LerRegistro()
{
    TExecucao& run = *FExecucao;
    if (!run.Antecipada) {
        // The rows are made on the read-ahead's thread; a record that refuses the file is the
        // last one read.
        auto ler = [&leitor = run.Leitor, larguras = run.Larguras, nomes = TNomesVistos()](std::vector<TLido>& lote) mutable {
            std::optional<TKVRegistroXML> registro = leitor.Proximo();
            if (!registro)
                return false;
            lote.push_back(Converter(*registro, nomes, larguras));
            return lote.back().Recusa.isEmpty();
        };
        run.Antecipada = std::make_unique<TKVLeituraAntecipada<TLido>>(std::move(ler),
                                                                      [&leitor = run.Leitor] { return leitor.Posicao(); });
    }
    run.Lido = run.Antecipada->Proximo();
    if (run.Lido)
        return true;
    // The thread has ended its reading: the reader's error is read after it.
    if (!run.Leitor.Erro().isEmpty())
        Falhar(run.Leitor.Erro() + kNada);
    return false;
}

void TImportaSIBConferencia::GravarRegistro()
{
    TExecucao& run = *FExecucao;
    TLido& lido = *run.Lido;
    // A value the copy cannot hold refuses the file.
    if (!lido.Recusa.isEmpty()) {
        Falhar(QStringLiteral("Erro ao importar o arquivo ") + FNomeArquivo + kBreak + lido.Recusa + kNada);
        return;
    }
    M& model = lido.Modelo;
    model.ID_Operadora = FOperadora;
    model.BeneficiarioID = run.ProximoID++;
    model.TEMERRO = QStringLiteral("S");
    run.Gravador->Gravar(model);
    Importado();
}

void TImportaSIBConferencia::Encerrar()
{
    FExecucao.reset();
}

int TImportaSIBConferencia::Posicao() const
{
    if (!FExecucao)
        return FSubjectInfo.Max;
    const qint64 posicao = FExecucao->Antecipada ? FExecucao->Antecipada->Posicao() : FExecucao->Leitor.Posicao();
    return static_cast<int>(qMin<qint64>(posicao, INT_MAX));
}

QString TImportaSIBConferencia::TextoProgresso() const
{
    return KVFormatarContagem(FQtdBeneficiario + QtdImportados());
}
