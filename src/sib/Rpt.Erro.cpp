/*
 * Reads the critique catalogue and builds the error reports for beneficiaries and for movements.
 * Each report constructor fills the definition created by the base class: page header, pictures,
 * query source, group and bands, in that order. When rows are read, OnRow turns the raw code,
 * alert type and CPF into the fields the bands name, asking the catalogue for the texts. The
 * catalogue is held by shared pointer, so the callbacks keep it alive on their own. The bands
 * share a layout 190 wide, and the column heads and the fields under them must keep the same
 * widths.
 */
#include "Rpt.Erro.h"

#include "ErroMovimento.h"
#include "KV.Data.h"
#include "KV.Report.Definition.h"
#include "KV.Report.Source.Query.h"
#include "KV.System.Strings.h"
#include "Rpt.Beneficiario.h"
#include "Rpt.Cabecalho.h"
#include "Rpt.Colunas.h"

#include <QImage>

namespace {
constexpr double kLinha = 4.5;
const QString kCodigoLivre = QStringLiteral("0000");

// "Rótulo:" in bold followed by its value; returns the right edge.
double Rotulo(TKVReportBand& banda, double x, double y, double largura, const QString& rotulo, const QString& campo,
              double larguraValor, bool negrito = false)
{
    // The label takes the first largura units and the value starts right where it ends.
    banda.AddText(x, y, largura, kLinha, rotulo).SetBold();
    auto& valor = banda.AddField(x + largura, y, larguraValor, kLinha, campo);
    if (negrito)
        valor.SetBold();
    // The result is the x of the next pair on the same line. In CabecalhoPessoa the pairs end at
    // 76, 117, 150 and 190, which uses the whole width.
    return x + largura + larguraValor;
}

// The group header of a person's block: name, code, CCO and CPF on one line.
void CabecalhoPessoa(TKVReportBand& banda)
{
    banda.Height = 1;
    double x = Rotulo(banda, 0, 1, 12, QStringLiteral("Nome:"), QStringLiteral("nome"), 64, true);
    x = Rotulo(banda, x, 1, 15, QStringLiteral("Código:"), QStringLiteral("id_beneficiario"), 26);
    x = Rotulo(banda, x, 1, 10, QStringLiteral("CCO:"), QStringLiteral("cco"), 23);
    Rotulo(banda, x, 1, 10, QStringLiteral("CPF:"), QStringLiteral("varCPF"), 30);
    // The final height is 1 + 4.5 + 0.5 = 6. It is set before the callers add their column heads
    // to the same band.
    banda.Height = 1 + kLinha + 0.5;
}

// The critique line: picture, code, description (as tall as it needs).
void LinhaCritica(TKVReportBand& banda, double larguraDescricao)
{
    banda.Height = kLinha;
    // The bracketed name refers to the row value "imagem", which OnRow sets to one of the picture
    // ids registered by AddImagens.
    banda.AddImage(0, 0.5, 3.5, 3.5, QStringLiteral("[imagem]"));
    banda.AddField(5, 0, 13, kLinha, QStringLiteral("varErroID"));
    // Code and picture end at 18, so the description reaches 190 with a width of 172, or 152 with
    // a width of 134, where the movement report puts one more field.
    banda.AddField(18, 0, larguraDescricao, kLinha, QStringLiteral("DescricaoErro")).SetStretch();
}

// The query comes back unopened and without parameters; the caller sets those its SQL names.
std::unique_ptr<TKVQuery> Consulta(const QStringList& sql)
{
    auto q = KVData::CreateQuery();
    q->SQL() = sql;
    return q;
}
} // namespace

TRptCatalogoErro::TRptCatalogoErro()
{
    // Keys are trimmed here and again in each lookup, so padding on either side does not matter.
    // The braces follow the member order of TEntrada, Campo before Mensagem. If two codes are
    // equal once trimmed, the later one read replaces the earlier.
    auto q = KVData::CreateQuery(QStringLiteral("select erroid, campo, msgerro from Erro"), true);
    for (; !q->Eof(); q->Next())
        FErros.insert(q->FieldAsString(QStringLiteral("erroid")).trimmed(),
                      {q->FieldAsString(QStringLiteral("campo")), q->FieldAsString(QStringLiteral("msgerro"))});
}

// A code that is not in the catalogue gives a default entry, hence an empty message.
QString TRptCatalogoErro::Mensagem(const QString& erroID) const { return FErros.value(erroID.trimmed()).Mensagem; }

QString TRptCatalogoErro::Descricao(const QString& erroID, const QString& conteudo) const
{
    const QString codigo = erroID.trimmed();
    const auto found = FErros.constFind(codigo);
    // The free code is tested on its own, so it prints the bare content even if the catalogue has
    // an entry for it. An unknown code must leave here too, because the end iterator cannot be
    // dereferenced below.
    if (codigo == kCodigoLivre || found == FErros.constEnd())
        return conteudo;
    // With field "CPF", message "Inválido" and content "123" the text is "Inválido", a line break,
    // then "CPF: 123".
    return found->Mensagem + QStringLiteral("\r\n") + found->Campo + QStringLiteral(": ") + conteudo;
}

QString TRptCatalogoErro::Imagem(const QString& tipoAlerta)
{
    return tipoAlerta == QLatin1String("Erro") ? kImagemErro : kImagemAviso;
}

void TRptCatalogoErro::AddImagens(TKVReportDefinition& report)
{
    // The ":/" paths are read from the Qt resources built into the program; a path missing there
    // gives a null QImage. The ids must stay the ones Imagem returns.
    report.SetImage(kImagemErro, QImage(QStringLiteral(":/images/kv_tickerror16.png")), QStringLiteral("Erro"));
    report.SetImage(kImagemAviso, QImage(QStringLiteral(":/images/kv_tickwarning16.png")), QStringLiteral("Aviso"));
}

QString TRptCatalogoErro::Codigo(const QString& erroID)
{
    const QString codigo = erroID.trimmed();
    // Only four-character codes are split; "412" stays "412".
    return codigo.size() == 4 ? codigo.left(2) + QLatin1Char('.') + codigo.mid(2) : codigo;
}

QString TRptCatalogoErro::NomeMovimento(const QString& tipo)
{
    // Built once, on the first call. The keys are text, so the kind is trimmed before the lookup
    // and "1 " still finds "1".
    static const QHash<QString, QString> nomes{{QStringLiteral("1"), QStringLiteral("Inclusão")},
                                               {QStringLiteral("2"), QStringLiteral("Retificação")},
                                               {QStringLiteral("3"), QStringLiteral("Mudança Contratual")},
                                               {QStringLiteral("4"), QStringLiteral("Cancelamento")},
                                               {QStringLiteral("5"), QStringLiteral("Reativação")}};
    return nomes.value(tipo.trimmed());
}

// The definition exists before any derived constructor body runs, so those can fill *FDefinicao
// straight away.
TRptErroBase::TRptErroBase() : FDefinicao(std::make_unique<TKVReportDefinition>()) {}

// Defined here because the header only forward-declares TKVReportDefinition, and the unique_ptr
// needs the complete type to delete it.
TRptErroBase::~TRptErroBase() = default;

TrptErroBeneficiario::TrptErroBeneficiario(const TParTrabalho& par, const QString& nomeTabelaBeneficiario)
{
    // The table names come from this closed pair, never from the caller's text.
    const bool ops = nomeTabelaBeneficiario.compare(QLatin1String("Beneficiario"), Qt::CaseInsensitive) == 0;
    // Both names follow from one flag, so register and critique table always match. Any name other
    // than "Beneficiario", compared without regard to case, selects the conference file.
    const QString cadastro = ops ? QStringLiteral("Beneficiario") : QStringLiteral("Beneficiario_ANS");
    const QString criticas = ops ? QStringLiteral("BeneficiarioErro") : QStringLiteral("BeneficiarioANSErro");
    FCatalogo = std::make_shared<TRptCatalogoErro>();
    TKVReportDefinition& def = *FDefinicao;
    AddCabecalhoPadrao(def, par, ops ? QStringLiteral("Erros de Validação dos Beneficiários")
                                     : QStringLiteral("Erros de Validação do Arquivo de Conferência"));
    TRptCatalogoErro::AddImagens(def);
    // The inner join leaves out beneficiaries without critiques. BeneficiarioID follows the name
    // in the sort so that two people with the same name do not mix their rows, which would break
    // up the blocks grouped by that id. The last key is built from the critique table's name, for
    // example t2.BeneficiarioErroID.
    auto q = Consulta({QStringLiteral("select t1.BeneficiarioID, t1.cco, t1.nome, t1.cpf, t1.id_beneficiario, t2.TipoAlerta,"),
                       QStringLiteral(" t2.ErroID, t2.ConteudoCampo"),
                       QStringLiteral(" from %1 t1 inner join %2 t2 on t1.BeneficiarioID = t2.BeneficiarioID").arg(cadastro, criticas),
                       QStringLiteral(" where t1.id_operadora = :pID_operadora"),
                       QStringLiteral(" order by t1.nome, t1.BeneficiarioID, t2.%1ID").arg(criticas)});
    q->SetParam(QStringLiteral("pID_operadora"), par.Operadora);
    TKVReportSection& secao = def.AddSection(std::make_unique<TKVQuerySource>(std::move(q)));
    TKVReportGroup& grupo = secao.AddGroup({QStringLiteral("BeneficiarioID")});
    CabecalhoPessoa(grupo.Header);
    RptCabecalhoColunas(grupo.Header, {{"Erro", "", 18}, {"Descrição", "", 172}});
    LinhaCritica(secao.Data, 172);
    // Captures the shared pointer and not this, since rows are read after the constructor has
    // finished.
    secao.OnRow = [catalogo = FCatalogo](TKVReportRow& row) {
        const QString erro = row.Text(QStringLiteral("ErroID"));
        row.Set(QStringLiteral("varCPF"), TRptBeneficiario::CPFFormatado(row.Value(QStringLiteral("cpf"))));
        row.Set(QStringLiteral("varErroID"), erro);
        row.Set(QStringLiteral("DescricaoErro"), catalogo->Descricao(erro, row.Text(QStringLiteral("ConteudoCampo"))));
        row.Set(QStringLiteral("imagem"), TRptCatalogoErro::Imagem(row.Text(QStringLiteral("TipoAlerta"))));
    };
}

// Builds one of two layouts over the same header and pictures. The layout by movement returns
// early, and whatever follows that return belongs to the layout by code.
TrptErroMovimento::TrptErroMovimento(const TParTrabalho& par, TAgrupamento agrupamento)
{
    FCatalogo = std::make_shared<TRptCatalogoErro>();
    ComContaEmail = true;
    NomeArquivo = QStringLiteral("Erros de Validação do Movimento");
    TKVReportDefinition& def = *FDefinicao;
    AddCabecalhoPadrao(def, par, QStringLiteral("Erros de Validação do Movimento"));
    TRptCatalogoErro::AddImagens(def);
    auto q = KVData::CreateQuery();
    TErroMovimento consulta(par);
    if (agrupamento == agMovimento) {
        // TErroMovimento writes the statement into the query, so this call has to come before the
        // query is moved into its source.
        consulta.CarregarCriticasPorMovimento(*q);
        TKVReportSection& secao = def.AddSection(std::make_unique<TKVQuerySource>(std::move(q)));
        TKVReportGroup& grupo = secao.AddGroup({QStringLiteral("MovimentoID")});
        CabecalhoPessoa(grupo.Header);
        RptCabecalhoColunas(grupo.Header, {{"Erro", "", 18}, {"Descrição", "", 134}, {"Movimento", "", 38}});
        LinhaCritica(secao.Data, 134);
        // Starts where the description ends, 18 + 134 = 152, and closes the line at 190.
        secao.Data.AddField(152, 0, 38, kLinha, QStringLiteral("tipoMovimento"));
        secao.OnRow = [catalogo = FCatalogo](TKVReportRow& row) {
            const QString erro = row.Text(QStringLiteral("ErroID"));
            row.Set(QStringLiteral("varCPF"), TRptBeneficiario::CPFFormatado(row.Value(QStringLiteral("cpf"))));
            row.Set(QStringLiteral("varErroID"), TRptCatalogoErro::Codigo(erro));
            row.Set(QStringLiteral("DescricaoErro"), catalogo->Descricao(erro, row.Text(QStringLiteral("ConteudoCampo"))));
            row.Set(QStringLiteral("imagem"), TRptCatalogoErro::Imagem(row.Text(QStringLiteral("TipoAlerta"))));
            row.Set(QStringLiteral("tipoMovimento"), TRptCatalogoErro::NomeMovimento(row.Text(QStringLiteral("id_tipo_movimento"))));
        };
        return;
    }
    consulta.CarregarMovimentosPorErro(*q);
    TKVReportSection& secao = def.AddSection(std::make_unique<TKVQuerySource>(std::move(q)));
    // One block per code, whatever alert types it was raised with.
    TKVReportGroup& grupo = secao.AddGroup({QStringLiteral("erroid")});
    grupo.Header.Height = 1;
    Rotulo(grupo.Header, 0, 1, 10, QStringLiteral("Erro:"), QStringLiteral("varErroID"), 14, true);
    grupo.Header.AddText(26, 1, 22, kLinha, QStringLiteral("Descrição:")).SetBold();
    // A long message makes this field grow. The label before it starts at 26 and is 22 wide, so
    // the message begins at 48 and ends at 190.
    grupo.Header.AddField(48, 1, 142, kLinha, QStringLiteral("msgErro")).SetBold().SetStretch();
    grupo.Header.Height = 1 + kLinha + 0.5;
    RptCabecalhoColunas(grupo.Header, {{"Procedimento", "", 34}, {"Código Beneficiário", "", 36}, {"CCO", "", 26},
                                       {"Nome", "", 66}, {"CPF", "", 28}});
    secao.Data.Height = kLinha;
    double x = 0;
    // Same widths and order as the heads above: the fields start at 0, 34, 70, 96 and 162 and end
    // at 190. A change in one list has to be made in the other.
    for (const auto& [campo, largura] : {std::pair{"varTipoMovimento", 34.0}, std::pair{"id_beneficiario", 36.0},
                                         std::pair{"cco", 26.0}, std::pair{"nome", 66.0}, std::pair{"varCPF", 28.0}}) {
        secao.Data.AddField(x, 0, largura, kLinha, QString::fromLatin1(campo));
        x += largura;
    }
    // A movement with the same code twice (an error and a warning) is listed once under it.
    auto anterior = std::make_shared<QPair<QString, qint64>>();
    // Compares a row with the one just before it only, so equal pairs of code and movement must
    // arrive next to each other. Rows (0412, 7), (0412, 7), (0413, 7) give print, skip, print. The
    // test also stores the key, so it must run once per row and in row order: a second call for
    // the same row would answer false.
    secao.Data.PrintIf = [anterior](const TKVReportRow& row) {
        const QPair<QString, qint64> chave{row.Text(QStringLiteral("erroid")),
                                           row.Value(QStringLiteral("MovimentoID")).toLongLong()};
        const bool repetido = chave == *anterior;
        *anterior = chave;
        return !repetido;
    };
    // The group header takes its code and message from these row values as well, not only the data
    // line.
    secao.OnRow = [catalogo = FCatalogo](TKVReportRow& row) {
        const QString erro = row.Text(QStringLiteral("erroid"));
        row.Set(QStringLiteral("varErroID"), TRptCatalogoErro::Codigo(erro));
        row.Set(QStringLiteral("msgErro"), catalogo->Mensagem(erro));
        row.Set(QStringLiteral("varCPF"), TRptBeneficiario::CPFFormatado(row.Value(QStringLiteral("cpf"))));
        row.Set(QStringLiteral("varTipoMovimento"), TRptCatalogoErro::NomeMovimento(row.Text(QStringLiteral("id_tipo_movimento"))));
    };
}
