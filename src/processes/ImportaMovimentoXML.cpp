/*
 * Streams the movement elements of an XML file and turns each into a movement that is stored or
 * rejected. A static table maps element names to model fields and says how each text is converted;
 * GravarRegistro walks a record's values through it in file order, gathers the failures in one
 * list and decides the outcome at the end. Abrir must come first, since it creates the reader and
 * the single model that the other steps share, and Encerrar releases them. An id is used up only
 * when a movement is stored.
 */
#include "ImportaMovimentoXML.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>

#include "KV.Controle.h"
#include "KV.Gravador.Modelo.h"
#include "KV.System.Date.h"
#include "KV.Windows.AlertList.h"
#include "KV.Importacao.Xml.h"
#include "Movimento.Entity.h"
#include "Processo.Comum.h"

namespace {

const QString kBreak = QStringLiteral("\r\n");

// Selects the conversion in GravarRegistro. Primeiros and Texto share one branch there, where
// Tamanho decides whether the text is cut.
enum class TConv { Primeiros, Texto, Inteiro, Data };

// One row of the table. Exactly one of the three member pointers is set and it must agree with
// Conv, because GravarRegistro dereferences the one that Conv implies without testing it for null.
// Tamanho is the longest text kept; 0 means no cut, and numbers and dates do not use it.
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
    // Keys must be in lower case because the lookup lowers the name from the file; a key with a
    // capital would never match. Two names may fill one field, as codigobeneficiariotitular and
    // ccobeneficiariotitular do: when a record has both, the later one in the file wins.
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

bool DataXML(const QString& v, TDate& data)
{
    // The length and the two dashes fix where the parts start: "2024-03-05" gives 2024, 3 and 5,
    // while "2024-3-5" has 8 characters and is refused. TryEncodeDate then decides whether the
    // three numbers form a date.
    if (v.size() != 10 || v.at(4) != QLatin1Char('-') || v.at(7) != QLatin1Char('-'))
        return false;
    bool okA = false, okM = false, okD = false;
    const int a = v.left(4).toInt(&okA), m = v.mid(5, 2).toInt(&okM), d = v.mid(8, 2).toInt(&okD);
    return okA && okM && okD && KVDate::TryEncodeDate(a, m, d, data);
}

} // namespace

// The file of a run and the movement element read last.
struct TImportaMovimentoXML::TLeitura
{
    // The first function tells the reader which elements are records: those with a movement kind
    // for their name. The second words the error for a wrong root element; it holds its own copy
    // of the file name because the reader keeps it beyond this constructor's reference parameter.
    TLeitura(const QString& nomeArquivo, const TParTrabalho& par)
        : Leitor([](const QString& elemento) { return !TMovimentoBLL::GetIDMovimentoFromName(elemento).isEmpty(); },
                 [nomeArquivo](const QXmlStreamReader& xml) {
                     return KVProcesso::ErroRaiz(xml, nomeArquivo, QStringLiteral("um arquivo SIB (.sbx)"));
                 }),
          Movimento(par)
    {
        // A value over the bound is the fault of its movement alone, as any value that does not
        // convert.
        Leitor.ValorLongoNoRegistro = true;
    }

    TKVLeitorRegistrosXML Leitor;
    std::optional<TKVRegistroXML> Registro;
    TMovimento Movimento;
};

TImportaMovimentoXML::TImportaMovimentoXML(TParTrabalho par, TFabricaMotor fabrica)
    : TImportaMovimento(std::move(par), std::move(fabrica))
{
}

TImportaMovimentoXML::~TImportaMovimentoXML() = default;

bool TImportaMovimentoXML::Executar(const QString& NomeArquivo)
{
    // Progress is measured in file positions here, not in percent. Size and position are both
    // capped at INT_MAX, so a 3 GB file shows 2147483647 as its end and the conversion to int
    // cannot overflow.
    FSubjectInfo.Max = static_cast<int>(qMin<qint64>(QFileInfo(NomeArquivo).size(), INT_MAX));
    return Importar(NomeArquivo);
}

bool TImportaMovimentoXML::Abrir(const QString& nomeArquivo)
{
    FLeitura = std::make_unique<TLeitura>(nomeArquivo, Par());
    // Falhar is called only when opening failed, with the reader's message.
    return FLeitura->Leitor.Abrir(nomeArquivo) || Falhar(FLeitura->Leitor.Erro());
}

bool TImportaMovimentoXML::LerRegistro()
{
    // No record means either the end of the file or a reading error; only the reader's Erro tells
    // them apart, so it is looked at before the run is allowed to end normally.
    FLeitura->Registro = FLeitura->Leitor.Proximo();
    if (FLeitura->Registro)
        return true;
    if (!FLeitura->Leitor.Erro().isEmpty())
        Falhar(FLeitura->Leitor.Erro() + kBreak + QStringLiteral("Nenhum movimento foi importado."));
    return false;
}

// The values in file order: the register's data comes in when the CCO does, the elements after
// it overwrite. A value that does not convert rejects its movement with a critique; a record
// rejected or not stored keeps as its line the id it would have had.
void TImportaMovimentoXML::GravarRegistro()
{
    const QHash<QString, TCampo>& campos = Campos();
    const TKVRegistroXML& registro = *FLeitura->Registro;
    TMovimento& movimento = FLeitura->Movimento;
    TMovimentoModel& m = movimento.model();
    // The one model is reused, so whatever this record does not mention must not remain from the
    // one before.
    movimento.BLL().Clear(m);
    QStringList falhas;
    // The names in Longos belong to values over the reader's bound. Each becomes a critique whose
    // first character is replaced by a capital "O", as it starts a message of its own here.
    for (const QString& nome : registro.Longos)
        falhas << QStringLiteral("O") + KVXmlLimites::ValorLongo(nome).mid(1);
    QList<QPair<QString, int>> controles;   // (element, code) of the values holding a control character
    for (const auto& [nome, valorBruto] : registro.Valores) {
        const auto it = campos.constFind(nome.trimmed().toLower());
        // Elements without a row are skipped before any check, so a control character in one of
        // them does not reject the movement.
        if (it == campos.cend())
            continue;
        const TCampo& c = it.value();
        // The movement is rejected; what it keeps for the clerk holds blanks in their place.
        const int codigo = KVControle::Primeiro(valorBruto);
        // Only noted for now: the critique names the beneficiary, whose code and name may come
        // later in the record.
        if (codigo >= 0)
            controles.append({nome, codigo});
        const QString valor = (codigo >= 0 ? KVControle::Visivel(valorBruto) : valorBruto).trimmed();
        switch (c.Conv) {
        case TConv::Primeiros:
        case TConv::Texto:
            // The CCO names the beneficiary: cut to its column, a longer one would name another.
            if (c.Texto == &TMovimentoModel::CCO && valor.size() > c.Tamanho)
                falhas << QStringLiteral("O elemento ") + nome + QStringLiteral(" contém ") + QString::number(valor.size())
                              + QStringLiteral(" caracteres; o máximo é ") + QString::number(c.Tamanho)
                              + QStringLiteral(": \"") + valor.left(40) + QLatin1Char('"');
            // Text over the limit is shortened without a critique, except for the CCO: a name of
            // 80 characters keeps its first 70, while a CCO of 13 keeps 12 and also rejects the
            // movement.
            m.*(c.Texto) = c.Tamanho > 0 ? valor.left(c.Tamanho) : valor;
            break;
        case TConv::Inteiro: {
            bool ok = false;
            // An empty text or a number outside the range of int does not convert either, and so
            // rejects the movement.
            const int v = valor.toInt(&ok);
            if (ok)
                m.*(c.Inteiro) = v;
            else
                falhas << QStringLiteral("O elemento ") + nome + QStringLiteral(" deve conter um número: \"") + valor.left(40)
                              + QLatin1Char('"');
            break;
        }
        case TConv::Data: {
            TDate d = 0;
            if (DataXML(valor, d))
                m.*(c.Data) = d;
            else
                falhas << QStringLiteral("Data enviada não está no formato XML(yyyy-mm-dd) ") + valor.left(40)
                              + QStringLiteral(" (elemento ") + nome + QLatin1Char(')');
            break;
        }
        }
        // The lookup gets the whole value and not the shortened field, so an overlong CCO cannot
        // match another beneficiary's row. Finding no row is no error, as the result is not used.
        if (c.Texto == &TMovimentoModel::CCO)
            Preencher(m, valor);
    }
    if (!controles.isEmpty()) {
        // The record is named by the beneficiary's code or, when that is empty, by the CCO.
        const QString nomeRegistro =
            KVControle::Registro(m.ID_BENEFICIARIO.isEmpty() ? m.CCO : m.ID_BENEFICIARIO, m.NOME);
        for (const auto& [nome, codigo] : std::as_const(controles))
            falhas << KVControle::Critica(nomeRegistro, nome, codigo);
    }
    m.ID_TIPO_MOVIMENTO = TMovimentoBLL::GetIDMovimentoFromName(registro.Elemento);
    // The id is only looked at here. If it is 41 and this record is rejected, the next record is
    // given 41 again; TomarID below uses it up once Processar has stored the movement.
    m.MovimentoID = ProximoID();
    Identificar(m);
    if (!falhas.isEmpty()) {
        TKVAlertList criticas;
        for (const QString& f : std::as_const(falhas))
            criticas.AddError(f);
        // An XML record has no source line to keep, hence the empty text.
        Rejeitar(m.MovimentoID, QString(), m, criticas);
    } else if (Processar(m.MovimentoID, QString(), m)) {
        TomarID();
    }
}

void TImportaMovimentoXML::Encerrar()
{
    FLeitura.reset();
    TImportaMovimento::Encerrar();
}

QString TImportaMovimentoXML::Onde() const
{
    if (!FLeitura)
        return {};
    QString local = QStringLiteral("Linha: ") + KVFormatarContagem(FLeitura->Leitor.Linha());
    // The name comes from the shared model, so it is added only while a record is held.
    if (FLeitura->Registro)
        local += QStringLiteral("\r\nNome: ") + FLeitura->Movimento.model().NOME;
    return local;
}

int TImportaMovimentoXML::Posicao() const
{
    // Without a reader the bar stands at its end, on the same scale Executar set.
    return FLeitura ? static_cast<int>(qMin<qint64>(FLeitura->Leitor.Posicao(), INT_MAX)) : FSubjectInfo.Max;
}
