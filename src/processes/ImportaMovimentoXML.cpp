#include "ImportaMovimentoXML.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>

#include "KV.Gravador.Modelo.h"
#include "KV.System.Date.h"
#include "KV.Windows.AlertList.h"
#include "Movimento.Entity.h"
#include "Processo.Comum.h"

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

TImportaMovimentoXML::TImportaMovimentoXML(TFabricaMotor fabrica) : TImportaMovimento(std::move(fabrica)) {}

bool TImportaMovimentoXML::Executar(const QString& NomeArquivo)
{
    QFile file(NomeArquivo);
    QXmlStreamReader xml;
    const QHash<QString, TCampo>& campos = Campos();
    std::unique_ptr<TMovimentoLido> atual;
    QString texto;
    QString elementoTexto;

    // A value of the movement under way, from an element's text or an attribute.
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
            // The CCO names the beneficiary: cut to its column, a longer one would name another.
            if (c.Texto == &TMovimentoModel::CCO && valor.size() > c.Tamanho)
                atual->Falhas << QStringLiteral("O elemento ") + nome + QStringLiteral(" contém ")
                                     + QString::number(valor.size()) + QStringLiteral(" caracteres; o máximo é ")
                                     + QString::number(c.Tamanho) + QStringLiteral(": \"") + valor.left(40)
                                     + QLatin1Char('"');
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
        // Elements after the CCO overwrite what the register's copy gave.
        if (c.Texto == &TMovimentoModel::CCO)
            Preencher(m, valor);
    };

    // The movement whose element just ended: rejected with the values that did not convert,
    // otherwise checked and stored. A rejected record's line is the id it would have had.
    const auto terminar = [&](const QString& tipo) {
        TMovimentoModel& m = atual->Movimento.model();
        m.ID_TIPO_MOVIMENTO = tipo;
        m.MovimentoID = ProximoID();
        Identificar(m);
        FSubjectInfo.VarText = KVFormatarContagem(QtdLidos() + 1);
        if (!atual->Falhas.isEmpty()) {
            TKVAlertList falhas;
            for (const QString& f : std::as_const(atual->Falhas))
                falhas.AddError(f);
            Rejeitar(m.MovimentoID, QString(), m, falhas);
        } else if (Processar(m.MovimentoID, QString(), m)) {
            TomarID();
        }
        atual.reset();
    };

    const auto ler = [&]() -> bool {
        if (!file.exists())
            return Falhar(QStringLiteral("O arquivo não existe ") + NomeArquivo);
        if (!file.open(QIODevice::ReadOnly))
            return Falhar(QStringLiteral("Não foi possível abrir o arquivo ") + NomeArquivo + kBreak + file.errorString());
        xml.setDevice(&file);
        bool raizLida = false;
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                const QString nome = xml.name().toString();
                if (!raizLida) {
                    raizLida = true;
                    const QString erro = KVProcesso::ErroRaiz(xml, NomeArquivo, QStringLiteral("um arquivo SIB (.sbx)"));
                    if (!erro.isEmpty())
                        return Falhar(erro + kBreak + QStringLiteral("Nenhum movimento foi importado."));
                    continue;
                }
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
                terminar(tipo);
                if (!Seguir())
                    return Cancelar();
            }
        }
        if (xml.hasError())
            return Falhar(QStringLiteral("O arquivo ") + NomeArquivo
                          + QStringLiteral(" não é um XML válido (o arquivo pode estar incompleto).") + kBreak
                          + QStringLiteral("Linha ") + QString::number(xml.lineNumber()) + QStringLiteral(", coluna ")
                          + QString::number(xml.columnNumber()) + QStringLiteral(": ") + xml.errorString() + kBreak
                          + QStringLiteral("Nenhum movimento foi importado."));
        return true;
    };
    const auto onde = [&] {
        QString local = QStringLiteral("Linha: ") + KVFormatarContagem(xml.lineNumber());
        if (atual)
            local += QStringLiteral("\r\nNome: ") + atual->Movimento.model().NOME;
        return local;
    };

    FSubjectInfo.Max = static_cast<int>(qMin<qint64>(QFileInfo(NomeArquivo).size(), INT_MAX));
    FSubjectInfo.Position = 0;
    return Importar(ler, onde);
}
