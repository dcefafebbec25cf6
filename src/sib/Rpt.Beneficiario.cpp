/*
 * Builds the printable beneficiary list from a statement supplied by the caller. Both layouts pass
 * through the protected constructor, whose flag selects the columns in CarregarDados; that method
 * sets up the page and shared header, binds the query and adds the listing section. The finished
 * definition belongs to this object and is handed out by reference.
 */
#include "Rpt.Beneficiario.h"

#include "KV.Data.h"
#include "KV.Report.Definition.h"
#include "KV.Report.Source.Query.h"
#include "KV.System.Exceptions.h"
#include "KV.System.Strings.h"
#include "Rpt.Cabecalho.h"
#include "Rpt.Colunas.h"

// The lines are joined first, so a statement made only of blank lines counts as empty too.
bool TRptFonteDados::Vazia() const { return SQL.join(QString()).trimmed().isEmpty(); }

TRptBeneficiario::TRptBeneficiario(const TParTrabalho& par, const TRptFonteDados& fonte)
    : TRptBeneficiario(par, fonte, false)
{
}

TRptBeneficiario::TRptBeneficiario(const TParTrabalho& par, const TRptFonteDados& fonte, bool analitico)
    : FDefinicao(std::make_unique<TKVReportDefinition>())
{
    CarregarDados(par, fonte, analitico);
}

// Defined here, where TKVReportDefinition is complete: the header only declares it, and unique_ptr
// needs the full type to delete it.
TRptBeneficiario::~TRptBeneficiario() = default;

QString TRptBeneficiario::CPFFormatado(const QVariant& cpf)
{
    // The length is tested on the trimmed text, so a CPF stored with its punctuation is longer
    // than 11 and comes back without a second mask.
    const QString texto = cpf.isNull() ? QString() : cpf.toString().trimmed();
    if (texto.size() != 11 || KVString::RetornaNumerico(texto) != texto)
        return texto;
    return KVString::FormatMask(texto, TFormatMask::fmCPF);
}

void TRptBeneficiario::CarregarDados(const TParTrabalho& par, const TRptFonteDados& fonte, bool analitico)
{
    if (fonte.Vazia())
        throw EKVException(QStringLiteral("A lista de beneficiários não foi informada."));
    TKVReportDefinition& def = *FDefinicao;
    // Set before the header is added, which places its items by the page's body width.
    def.Page.Orientation = TKVReportOrientation::roPortrait;
    AddCabecalhoPadrao(def, par, QStringLiteral("Beneficiário"));
    auto query = KVData::CreateQuery();
    query->SQL() = fonte.SQL;
    for (auto it = fonte.Parametros.constBegin(); it != fonte.Parametros.constEnd(); ++it)
        query->SetParam(it.key(), it.value());
    // The query moves into the section's source here, so its text and parameters must be complete
    // by now.
    TKVReportSection& lista = def.AddSection(std::make_unique<TKVQuerySource>(std::move(query)));
    // The widths of either layout add up to 190 mm; widening one column means narrowing another.
    if (analitico)
        RptColunas(lista, {{"Código Beneficiário", "id_beneficiario", 40},
                           {"Nome", "nome", 110},
                           {"CPF", "cpfFormatado", 40}});
    else
        RptColunas(lista, {{"Código Beneficiário", "id_beneficiario", 34},
                           {"CCO", "cco", 26},
                           {"Nome", "nome", 70},
                           {"CPF", "cpfFormatado", 28},
                           {"CNS", "cns", 32}});
    // Supplies the value the CPF column names, so the statement must return a column "cpf". The
    // lambda captures nothing and does not depend on this object's lifetime.
    lista.OnRow = [](TKVReportRow& row) {
        row.Set(QStringLiteral("cpfFormatado"), CPFFormatado(row.Value(QStringLiteral("cpf"))));
    };
}
