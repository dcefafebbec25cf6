/*
 * Builds the inputs of the validation tests and reduces the engine's alerts to plain values that
 * can be compared and printed. Executar carries a case through: it makes a new context and copy,
 * lets the case change them, creates the engine, validates the changed movement and converts the
 * alert list with Alertas. E and A write the expected side in the same form. The base movements,
 * copy rows and context are matched to one another in plan codes, dates and holder codes, so
 * changing one default can shift alerts in many cases.
 */
#pragma once

// Fixtures of the critique rule tests: a context built by hand, a regulator's copy in memory and
// records that pass every rule, from which each case changes a few fields.

#include <gtest/gtest.h>

#include <QDate>
#include <QStringList>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "Beneficiario.Base.Entity.h"
#include "GenericoValida.h"
#include "KV.System.Date.h"
#include "SIB.CriticaCampoStruct.h"

namespace gvtest {

// Takes year, month, day, while alert texts show the day first: d(2024, 7, 1) appears there as
// 01/07/2024.
inline TDate d(int y, int m, int day) { return KVDate::FromQDate(QDate(y, m, day)); }

inline const QString kOperadora = QStringLiteral("005711");
inline const QString kCCO = QStringLiteral("100000000001");       // in the copy, active
inline const QString kCCOInativo = QStringLiteral("100000000002"); // in the copy, inactive
inline const QString kCCOOutra = QStringLiteral("100000000009");  // only another operator's
inline const QString kCPF = QStringLiteral("52998224725");
inline const QString kPIS = QStringLiteral("12012345672");
inline const QString kCNS = QStringLiteral("123456789010000");
inline const QString kCNPJ = QStringLiteral("11222333000181");
inline const QString kCEI = QStringLiteral("123456789010");
inline const QString kRPSIndividual = QStringLiteral("123456789");
inline const QString kRPSColetivo = QStringLiteral("987654321");
inline const QString kSCPAIndividual = QStringLiteral("IND01");
inline const QString kSCPAColetivo = QStringLiteral("COL01");

// One alert as the tests compare it.
struct TAlertaEsperado
{
    QString codigo;
    TAlertType tipo = TAlertType::atError;
    QString conteudo;
    // The alert's Text, Field and Solution are left out, so rewording a catalogue message does not
    // break the rule tables.
    bool operator==(const TAlertaEsperado& o) const
    {
        return codigo == o.codigo && tipo == o.tipo && conteudo == o.conteudo;
    }
};

// GoogleTest finds this through the namespace of its argument, so it has to stay in gvtest next to
// the type; a failed comparison then shows readable alerts.
inline void PrintTo(const TAlertaEsperado& a, std::ostream* os)
{
    *os << "{" << a.codigo.toStdString() << (a.tipo == TAlertType::atError ? " erro " : " aviso ") << '"'
        << a.conteudo.toStdString() << "\"}";
}

// Leaving out the content expects an alert whose content is empty, as in E("0905"); it does not
// mean that the content is ignored.
inline TAlertaEsperado E(const char* codigo, const QString& conteudo = QString())
{
    return {QString::fromLatin1(codigo), TAlertType::atError, conteudo};
}

inline TAlertaEsperado A(const char* codigo, const QString& conteudo = QString())
{
    return {QString::fromLatin1(codigo), TAlertType::atWarning, conteudo};
}

inline std::vector<TAlertaEsperado> Alertas(const TKVAlertList& lista)
{
    // Keeps the order of the engine's list, which is what lets a vector comparison check the order
    // of the alerts.
    std::vector<TAlertaEsperado> r;
    for (int i = 0; i < lista.Count(); ++i) {
        const TKVAlert& a = lista.GetAlert(i);
        r.push_back({a.AlertID, a.AlertType, a.Content});
    }
    return r;
}

// Gives the whole content of an age alert on an empty field: Idade(10) is eight spaces followed by
// "Idade: 10", with no value before the spaces.
inline QString Idade(int anos) { return QString(8, QLatin1Char(' ')) + QStringLiteral("Idade: ") + QString::number(anos); }

inline QHash<QString, TErroCatalogo> Catalogo()
{
    QHash<QString, TErroCatalogo> erros;
    QStringList linhas;
    TCriticaCampoStruct().GetList(linhas);
    for (const QString& l : linhas) {
        // Each line needs at least three parts between semicolons: the code, used as the key, and
        // two texts. Further parts are dropped, and a repeated code replaces the earlier entry.
        const QStringList p = l.split(QLatin1Char(';'));
        erros.insert(p.at(0), {p.at(1), p.at(2)});
    }
    return erros;
}

// The working operator 005711 in competence June 2024, counted on 15/06/2024.
inline TGenericoValidaContexto Contexto()
{
    TGenericoValidaContexto c;
    c.IdOperadora = kOperadora;
    // A fixed day keeps ages stable as the real date moves. A birth on 10/03/1990 gives 34 here,
    // and one on 16/06/2000 still gives 23.
    c.Hoje = d(2024, 6, 15);
    c.DataFinalCompetencia = d(2024, 6, 30);
    c.VerificarBaseANS = true;
    c.VerificarCodigoPlano = true;
    c.IN55TipoAlerta = taErro;
    c.AdicionarPlano(QStringLiteral("RPS"), kRPSIndividual, 1);
    c.AdicionarPlano(QStringLiteral("RPS"), kRPSColetivo, 2);
    c.AdicionarPlano(QStringLiteral("SCPA"), kSCPAIndividual, 1);
    // Registered in lower case while the movements carry COL01, so the collective cases also
    // depend on the plan lookup ignoring case.
    c.AdicionarPlano(QStringLiteral("scpa"), QStringLiteral("col01"), 3);
    c.Municipios = {355030, 330455};
    c.Erros = Catalogo();
    return c;
}

// A row of the copy: the working operator's holder T001 of an individual plan.
inline TBeneficiario_ANSModel LinhaCopia(const QString& cco = kCCO)
{
    TBeneficiario_ANSModel b;
    b.BeneficiarioID = 1;
    b.ID_Operadora = kOperadora;
    b.ID_Beneficiario = QStringLiteral("T001");
    b.Nome = QStringLiteral("JOSE DA SILVA");
    b.CCO = cco;
    b.Situacao = QStringLiteral("1");
    b.ID_Relacao_Dependencia = 1;
    b.Data_Adesao = d(2020, 1, 1);
    b.RPS = kRPSIndividual;
    b.Cobertura_Parcial = QStringLiteral("0");
    b.ITENS_EXCLUIDO_COBERTURA = QStringLiteral("0");
    return b;
}

inline std::shared_ptr<TBaseANSConsultaMemoria> Copia()
{
    // The operator given here decides whose rows count as the copy's own. T001 and T002 belong to
    // it; T900 belongs to 999999, so its CCO or code must not pass as a match.
    auto copia = std::make_shared<TBaseANSConsultaMemoria>(kOperadora);
    copia->Adicionar(LinhaCopia());
    TBeneficiario_ANSModel inativo = LinhaCopia(kCCOInativo);
    inativo.BeneficiarioID = 2;
    inativo.ID_Beneficiario = QStringLiteral("T002");
    inativo.Situacao = QStringLiteral("3");
    inativo.Data_Cancelamento = d(2024, 1, 10);
    inativo.ID_Motivo_Cancelamento = 41;
    copia->Adicionar(inativo);
    TBeneficiario_ANSModel outra = LinhaCopia(kCCOOutra);
    outra.BeneficiarioID = 3;
    outra.ID_Operadora = QStringLiteral("999999");
    outra.ID_Beneficiario = QStringLiteral("T900");
    copia->Adicionar(outra);
    return copia;
}

// An inclusion of a 34-year-old holder of an individual plan that passes every rule.
inline TMovimentoModel Inclusao()
{
    TMovimentoModel m;
    m.ID_OPERADORA = kOperadora;
    m.ID_TRIMESTRE = QStringLiteral("202406");
    m.ID_TIPO_MOVIMENTO = QStringLiteral("1");
    m.ID_BENEFICIARIO = QStringLiteral("B001");
    m.NOME = QStringLiteral("MARIA DA SILVA");
    m.NOME_MAE_BENEFICIARIO = QStringLiteral("ANA DA SILVA");
    m.DATA_NASCIMENTO = d(1990, 3, 10);
    m.ID_SEXO = QStringLiteral("3");
    m.CPF = kCPF;
    m.PIS_PASEP = kPIS;
    m.CNS = kCNS;
    m.TIPO_ENDERECO = QStringLiteral("1");
    m.ENDERECO = QStringLiteral("RUA A");
    m.NUMERO_ENDERECO = QStringLiteral("10");
    m.BAIRRO = QStringLiteral("CENTRO");
    m.CEP = QStringLiteral("01001000");
    m.ID_MUNICIPIO = 355030;
    m.RESIDE_EXTERIOR = QStringLiteral("0");
    m.ID_RELACAO_DEPENDENCIA = 1;
    m.DATA_ADESAO = d(2020, 1, 1);
    m.RPS = kRPSIndividual;
    m.COBERTURA_PARCIAL = QStringLiteral("0");
    m.ITENS_EXCLUIDO_COBERTURA = QStringLiteral("0");
    return m;
}

// The same data as a rectification of the holder in the copy (the copy row differs from it).
inline TMovimentoModel Retificacao()
{
    TMovimentoModel m = Inclusao();
    m.ID_TIPO_MOVIMENTO = QStringLiteral("2");
    // CCO and beneficiary code name the same copy row. A case that targets another row has to
    // change both.
    m.CCO = kCCO;
    m.ID_BENEFICIARIO = QStringLiteral("T001");
    return m;
}

// A cancellation of the holder in the copy.
inline TMovimentoModel Cancelamento()
{
    TMovimentoModel m;
    m.ID_OPERADORA = kOperadora;
    m.ID_TIPO_MOVIMENTO = QStringLiteral("4");
    m.CCO = kCCO;
    m.DATA_CANCELAMENTO = d(2024, 6, 10);
    m.ID_MOTIVO_CANCELAMENTO = 41;
    return m;
}

// A reactivation of the inactive holder in the copy.
inline TMovimentoModel Reativacao()
{
    TMovimentoModel m;
    m.ID_OPERADORA = kOperadora;
    m.ID_TIPO_MOVIMENTO = QStringLiteral("5");
    m.CCO = kCCOInativo;
    // Has to be later than the cancellation of 10/01/2024 in the copy row; 5 January, for example,
    // gives 2004.
    m.DATA_REATIVACAO = d(2024, 6, 1);
    return m;
}

inline TBeneficiarioModel Beneficiario()
{
    // Copied field by field from Inclusao so that both records pass the same rules. A field added
    // to Inclusao reaches this record only if it is copied here as well.
    const TMovimentoModel m = Inclusao();
    TBeneficiarioModel b;
    b.ID_OPERADORA = m.ID_OPERADORA;
    b.ID_BENEFICIARIO = m.ID_BENEFICIARIO;
    b.NOME = m.NOME;
    b.NOME_MAE_BENEFICIARIO = m.NOME_MAE_BENEFICIARIO;
    b.DATA_NASCIMENTO = m.DATA_NASCIMENTO;
    b.ID_SEXO = m.ID_SEXO;
    b.CPF = m.CPF;
    b.PIS_PASEP = m.PIS_PASEP;
    b.CNS = m.CNS;
    b.TIPO_ENDERECO = m.TIPO_ENDERECO;
    b.ENDERECO = m.ENDERECO;
    b.NUMERO_ENDERECO = m.NUMERO_ENDERECO;
    b.BAIRRO = m.BAIRRO;
    b.CEP = m.CEP;
    b.ID_MUNICIPIO = m.ID_MUNICIPIO;
    b.RESIDE_EXTERIOR = m.RESIDE_EXTERIOR;
    b.ID_RELACAO_DEPENDENCIA = m.ID_RELACAO_DEPENDENCIA;
    b.DATA_ADESAO = m.DATA_ADESAO;
    b.RPS = m.RPS;
    b.COBERTURA_PARCIAL = m.COBERTURA_PARCIAL;
    b.ITENS_EXCLUIDO_COBERTURA = m.ITENS_EXCLUIDO_COBERTURA;
    b.CCO = QStringLiteral("100000000005");
    b.SITUACAO = QStringLiteral("1");
    return b;
}

// One case of a rule table: a movement made from a base and changed, the context and copy
// changed, and the alerts expected in order.
struct TCasoRegra
{
    // Becomes part of the GoogleTest name, so it may hold only letters, digits and underscores and
    // must be unique in its table.
    const char* nome;
    // A function and not a stored movement, so each run starts from a new record.
    std::function<TMovimentoModel()> base;
    std::function<void(TMovimentoModel&)> alterar;
    std::vector<TAlertaEsperado> esperado;
    // This member and the next default to empty, so a table row can end after its expected alerts.
    std::function<void(TGenericoValidaContexto&)> contexto = {};
    std::function<void(TBaseANSConsultaMemoria&)> copia = {};
};

inline std::vector<TAlertaEsperado> Executar(const TCasoRegra& c)
{
    TGenericoValidaContexto ctx = Contexto();
    // Calling an empty std::function throws, so each optional step is tested before it runs.
    // Context and copy are changed before the engine is created from them.
    if (c.contexto)
        c.contexto(ctx);
    auto copia = Copia();
    if (c.copia)
        c.copia(*copia);
    TGenericoValida engine(ctx, copia);
    TMovimentoModel m = c.base();
    if (c.alterar)
        c.alterar(m);
    // The returned flag is dropped here; a rule case is judged by its alerts alone.
    engine.ValidarMovimento(m);
    return Alertas(engine.GetAlertList());
}

inline std::string NomeCaso(const ::testing::TestParamInfo<TCasoRegra>& info) { return info.param.nome; }

// Without this overload GoogleTest would print the parameter as raw bytes.
inline void PrintTo(const TCasoRegra& c, std::ostream* os) { *os << c.nome; }

} // namespace gvtest
