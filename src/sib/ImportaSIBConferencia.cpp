#include "ImportaSIBConferencia.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include "Beneficiario_ANS.Entity.h"
#include "KV.Data.Batch.h"
#include "KV.Data.h"
#include "KV.Gravador.Modelo.h"
#include "KV.System.Date.h"
#include "KV.System.Environment.h"
#include "KV.Windows.Application.h"
#include "KV.Data.Coluna.h"

namespace {

using M = TBeneficiario_ANSModel;
const QString kBreak = QStringLiteral("\r\n");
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

void Aplicar(M& m, const QString& nome, const QString& valorBruto, const TLarguras& larguras)
{
    const auto& campos = Campos();
    const auto it = campos.constFind(nome.toLower());
    if (it == campos.cend())
        return;
    const TCampo& c = it.value();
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

} // namespace

TImportaSIBConferencia::TImportaSIBConferencia()
    : FOperadora(KVApp->GetVar(QStringLiteral("id_operadora")).toString())
{
}

void TImportaSIBConferencia::SetExcluirBeneficiario(bool value)
{
    if (value)
        FExcluirPendente = true;
}

bool TImportaSIBConferencia::Execute(const QString& nomeArquivo)
{
    IniciarExecucao();
    FNomeArquivo = nomeArquivo;
    NotifyObservers();
    const QString nada = kBreak + QStringLiteral("Nenhum beneficiário deste arquivo foi importado.");

    QFile file(nomeArquivo);
    if (!file.open(QIODevice::ReadOnly))
        return Falhar(QStringLiteral("Não foi possível abrir o arquivo ") + nomeArquivo + kBreak + file.errorString());
    FSubjectInfo.StartDateTime = QDateTime::currentDateTime();
    FSubjectInfo.Max = static_cast<int>(qMin<qint64>(file.size(), INT_MAX));
    FSubjectInfo.Position = 0;
    const auto terminar = [this] {
        FSubjectInfo.Position = FSubjectInfo.Max;
        FSubjectInfo.VarText = KVFormatarContagem(FQtdBeneficiario);
        FSubjectInfo.FinishDateTime = QDateTime::currentDateTime();
        NotifyObservers();
        KVEnvironment::GCCollector();
    };

    int quantidade = 0;
    TKVTransaction transacao(nullptr, TKVTransaction::TKind::Batch);
    // The outcome is set and the file's rows are gone before the window hears of the end.
    const auto desfeito = [&](bool resultado) {
        transacao.Rollback();
        terminar();
        return resultado;
    };
    try {
        if (FExcluirPendente) {
            TKVBatchWriter erros(transacao, QStringLiteral("delete from BeneficiarioANSErro where BeneficiarioID in "
                                                           "(select BeneficiarioID from Beneficiario_ANS where "
                                                           "id_operadora = ?)"));
            erros.SetString(0, FOperadora);
            erros.Execute();
            TKVBatchWriter apagar(transacao, QStringLiteral("delete from Beneficiario_ANS where id_operadora = ?"));
            apagar.SetString(0, FOperadora);
            apagar.Execute();
        }
        int beneficiarioID = KVData::GetNextId(QStringLiteral("Beneficiario_ANS"), QStringLiteral("BeneficiarioID"));
        TKVGravadorModelo<M> gravador(transacao);
        const TLarguras larguras = LargurasComoLidas();
        TBeneficiario_ANS beneficiario;
        M& model = beneficiario.model();
        bool raizVista = false;
        bool dentro = false;
        int desdeUltima = 0;
        QString texto;
        QString elementoTexto;
        QXmlStreamReader xml(&file);
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                const QString nome = xml.name().toString();
                // A movement file or any other XML would otherwise be read for "beneficiario"
                // elements found anywhere in it.
                if (!raizVista) {
                    raizVista = true;
                    if (nome.compare(kRaiz, Qt::CaseInsensitive) != 0)
                        return desfeito(Falhar(QStringLiteral("O arquivo ") + nomeArquivo
                                               + QStringLiteral(" não é um arquivo de conferência do SIB: o elemento "
                                                                "raiz é \"")
                                               + xml.qualifiedName().toString() + QStringLiteral("\" e deveria ser \"")
                                               + kRaiz + QStringLiteral("\".") + nada));
                }
                texto.clear();
                elementoTexto = nome;
                if (nome.compare(QLatin1String("beneficiario"), Qt::CaseInsensitive) == 0) {
                    beneficiario.BLL().clear(model);
                    dentro = true;
                }
                if (dentro)
                    for (const QXmlStreamAttribute& a : xml.attributes())
                        Aplicar(model, a.name().toString(), a.value().toString(), larguras);
            } else if (token == QXmlStreamReader::Characters) {
                if (!xml.isWhitespace())
                    texto += xml.text();
            } else if (token == QXmlStreamReader::EndElement) {
                const QString nome = xml.name().toString();
                if (dentro && !texto.isEmpty() && nome == elementoTexto)
                    Aplicar(model, nome, texto, larguras);
                texto.clear();
                elementoTexto.clear();
                if (!dentro || nome.compare(QLatin1String("beneficiario"), Qt::CaseInsensitive) != 0)
                    continue;
                dentro = false;
                model.ID_Operadora = FOperadora;
                model.BeneficiarioID = beneficiarioID++;
                model.TEMERRO = QStringLiteral("S");
                gravador.Gravar(model);
                ++quantidade;
                if (++desdeUltima >= 300) {
                    desdeUltima = 0;
                    FSubjectInfo.Position = static_cast<int>(qMin<qint64>(file.pos(), INT_MAX));
                    FSubjectInfo.VarText = KVFormatarContagem(FQtdBeneficiario + quantidade);
                    NotifyObservers();
                    if (CancelamentoPedido())
                        return desfeito(Cancelar());
                }
            }
        }
        if (xml.hasError() || !raizVista)
            return desfeito(Falhar(QStringLiteral("O arquivo ") + nomeArquivo
                                   + QStringLiteral(" não é um XML válido (o arquivo pode estar incompleto).") + kBreak
                                   + QStringLiteral("Linha ") + QString::number(xml.lineNumber())
                                   + QStringLiteral(", coluna ") + QString::number(xml.columnNumber())
                                   + QStringLiteral(": ") + xml.errorString() + nada));
    } catch (const EConferenciaValor& e) {
        return desfeito(Falhar(QStringLiteral("Erro ao importar o arquivo ") + nomeArquivo + kBreak + e.message() + nada));
    }
    transacao.Commit();
    FExcluirPendente = false;
    FQtdBeneficiario += quantidade;
    terminar();
    KVData::AtualizarEstatisticas(QStringLiteral("Beneficiario_ANS"), quantidade);
    return Concluir();
}
