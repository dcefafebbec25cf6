/*
 * Replaces one operator's beneficiaries with the lines of a delimited file, as the steps the
 * import frame calls. Abrir() must come first, since it builds the run state the other steps
 * share; Preparar() then adds the accepted codes, the next id and the writer. LerRegistro() puts
 * one line in that state and GravarRegistro() turns it into a model, which is either rejected with
 * its critique or written. Encerrar() drops the state, and the reporting methods allow for its
 * absence.
 */
#include "ImportaBeneficiario.h"

#include <QSet>
#include <optional>

#include "Beneficiario.Entity.h"
#include "GenericoValida.h"
#include "ImportaErro.h"
#include "KV.Data.h"
#include "KV.Dominio.Exclusao.h"
#include "KV.Gravador.Modelo.h"
#include "KV.System.Date.h"
#include "KV.TextFile.h"
#include "Processo.Comum.h"

namespace {

using M = TBeneficiarioModel;
// A line must have exactly this many fields, but the loops over the columns stop at 33: the last
// field is counted and never copied to the model.
constexpr int kCampos = 34;

// The codes are trimmed because they are compared with trimmed file values; a padded "1 " would
// otherwise never match "1".
QSet<QString> Codigos(const QString& sql)
{
    QSet<QString> codigos;
    auto q = KVData::CreateQuery(sql, true);
    for (; !q->Eof(); q->Next())
        codigos.insert(q->FieldAsString(QStringLiteral("codigo")).trimmed());
    return codigos;
}

} // namespace

// The state of one run, in the order it is built: the file, the working context, the rules,
// the codes the register's foreign keys accept and the writer on the run's transaction.
struct TImportaBeneficiario::TExecucao
{
    TExecucao(bool cabecalho, const TParTrabalho& par) : Leitor(cabecalho), Beneficiario(par), Operadora(par.Operadora) {}

    TKVLeitorCSV Leitor;
    // Empty before the first line and again after the last, which is how Onde() knows there is no
    // line to name.
    std::optional<TKVLinhaCSV> Linha;
    TKVLinhaCSV Reserva;   // the line before Linha, whose strings the next reading reuses
    TBeneficiario Beneficiario;
    std::vector<const TKVColuna<M>*> Colunas;   // of the first 33 fields; the situation is derived
    QString Operadora;
    // Stays null when importing with errors, and GravarRegistro() then skips the rules.
    std::unique_ptr<IGenericoValida> Motor;
    QSet<QString> Sexos;
    QSet<int> Relacoes;   // the codes as a line's number names them
    // Read from the database once and then counted in memory; a line rejected after taking its
    // number leaves a gap.
    int ProximoID = 0;
    std::unique_ptr<TKVGravadorModelo<M>> Gravador;
};

TImportaBeneficiario::TImportaBeneficiario(TParTrabalho par, TFabricaMotor fabrica)
    : TComParTrabalho(par), FFabrica(std::move(fabrica))
{
    // The working context is captured by value, because the factory is called in a later run, when
    // the constructor's argument is gone.
    if (!FFabrica)
        FFabrica = [par] { return std::make_unique<TGenericoValida>(par); };
}

// Defined here, where TExecucao is complete; the unique_ptr could not delete it from the header.
TImportaBeneficiario::~TImportaBeneficiario() = default;

bool TImportaBeneficiario::Execute(const QString& nomeArquivo)
{
    FLinhasCertas = 0;
    FNotificarACada = FImportarComErro ? 300 : 100;
    // Posicao() gives a percentage, so the scale ends at 100.
    FSubjectInfo.Max = 100;
    return Importar(nomeArquivo);
}

std::unique_ptr<IKVRejeitados> TImportaBeneficiario::CriarRejeitados()
{
    return std::make_unique<TImportaErro>();
}

bool TImportaBeneficiario::Abrir(const QString& nomeArquivo)
{
    // A fresh state for each run, so no line, code or id of an earlier run carries over.
    FExecucao = std::make_unique<TExecucao>(FPrimeiraLinhaCabecalho, Par());
    TExecucao& run = *FExecucao;
    if (!run.Leitor.Abrir(nomeArquivo))
        return Falhar(run.Leitor.ErroAbertura());
    const QStringList layout = TBeneficiarioBLL::GetLayoutImportacao();
    run.Leitor.Arquivo().FillTextFieldDef(run.Beneficiario.Model().GetFieldList(), layout);
    // The columns are looked up by name once, here; afterwards field i of a line goes to
    // Colunas[i], so the order of the layout must be that of the file.
    for (int i = 0; i < kCampos - 1; ++i)
        run.Colunas.push_back(KVEntityGenerico<M>::Coluna(layout.at(i)));
    return true;
}

bool TImportaBeneficiario::Preparar(TKVTransaction& transacao)
{
    TExecucao& run = *FExecucao;
    if (!FImportarComErro) {
        run.Motor = FFabrica();
        if (!run.Motor)
            return Falhar(TGenericoValidaFactory::MensagemSemMotor());
    }
    run.Sexos = Codigos(QStringLiteral("select ID_SEXO as codigo from TB_SEXO"));
    // A line's relation is a number, found when its decimal text is a code of the table.
    for (const QString& codigo :
         Codigos(QStringLiteral("select ID_RELACAO_DEPENDENCIA as codigo from TB_RELACAO_DEPENDENCIA"))) {
        // Only codes that survive the round trip through a number are kept: "1" gives 1 and then
        // "1" again, while "01" gives 1 and then "1", which differs, and is left out.
        bool inteiro = false;
        const int valor = codigo.toInt(&inteiro);
        if (inteiro && QString::number(valor) == codigo)
            run.Relacoes.insert(valor);
    }
    run.ProximoID = KVData::GetNextId(QStringLiteral("Beneficiario"), QStringLiteral("BeneficiarioID"));
    run.Gravador = std::make_unique<TKVGravadorModelo<M>>(transacao, QStringList{QStringLiteral("ID_RELACAO_DEPENDENCIA")});
    return true;
}

bool TImportaBeneficiario::Substituir(TKVTransaction& transacao, const std::function<bool(qint64)>& aCadaLote)
{
    return KVExcluirComCriticas(transacao, TKVTabelaComCriticas::Beneficiario(), QStringLiteral("id_operadora = :pid_operadora"),
                                {{QStringLiteral("pid_operadora"), FExecucao->Operadora}}, aCadaLote);
}

// The next line is read into Reserva and swapped in only once complete, so an error during the
// reading still finds the previous line and its name in Onde().
bool TImportaBeneficiario::LerRegistro()
{
    TExecucao& run = *FExecucao;
    if (!run.Leitor.Proxima(run.Reserva)) {
        run.Linha.reset();
        return false;
    }
    if (!run.Linha)
        run.Linha.emplace();
    std::swap(*run.Linha, run.Reserva);
    return true;
}

void TImportaBeneficiario::GravarRegistro()
{
    TExecucao& run = *FExecucao;
    const TKVLinhaCSV& linha = *run.Linha;
    M& model = run.Beneficiario.Model();
    // The model is reused from line to line. It is emptied before any check, since an early
    // rejection and Onde() would otherwise show the previous beneficiary's name.
    run.Beneficiario.BLL().clear(model);
    model.NOME.clear();
    // The model is read when the lambda is called: a rejection before the fields are copied
    // carries blank identification, a later one the line's own.
    const auto rejeitar = [&](const QString& critica) {
        Rejeitar({linha.Numero, linha.Texto, model.ID_BENEFICIARIO, model.NOME, model.CCO, model.CPF, {}}, critica);
    };
    if (!linha.Critica.isEmpty()) {
        rejeitar(linha.Critica);
        return;
    }
    const auto numero = [&linha] { return QString::number(linha.Numero); };
    const QStringList& valores = linha.Valores;
    if (valores.size() != kCampos) {
        rejeitar(QStringLiteral("A linha ") + numero() + QStringLiteral(" deveria ter ") + QString::number(kCampos)
                 + QStringLiteral(" campos, porém contém ") + QString::number(valores.size()));
        return;
    }
    // Counts well-formed lines for the progress text, including those the checks below go on to
    // reject, so it can exceed the number imported.
    ++FLinhasCertas;
    TKVDelimitedTextFile& arquivo = run.Leitor.Arquivo();
    if (!arquivo.CheckControlCharacters(valores, arquivo.fieldDefs())) {
        Rejeitar({linha.Numero, linha.Texto, {}, {}, {}, {}, {}}, arquivo.GetAlertList());
        return;
    }
    // Each column has one kind of member pointer set: text, integer or, failing both, date. Text
    // is cut to the column's size after its quotes are removed, so quotes take up no room; a size
    // of 0 means no cut.
    for (int i = 0; i < kCampos - 1; ++i) {
        const TKVColuna<M>* c = run.Colunas[i];
        const QString v = valores.at(i).trimmed();
        if (c->Texto) {
            // A quote left inside a value after the reading ("BIA "BIBI" SOUZA") is no part of it;
            // a quoted value has already lost its own.
            const QString t = v.contains(QLatin1Char('"')) ? QString(v).remove(QLatin1Char('"')).trimmed() : v;
            model.*(c->Texto) = c->Tamanho > 0 && t.size() > c->Tamanho ? t.left(c->Tamanho) : t;
        } else if (c->Inteiro) {
            // Municipality codes keep their first six characters: "1234567" is stored as 123456.
            const bool municipio = c->Inteiro == &M::ID_MUNICIPIO || c->Inteiro == &M::ID_MUNICIPIO_RESIDENCIA;
            model.*(c->Inteiro) = KVString::ToInteger(municipio ? v.left(6) : v);
        } else {
            TDate d = 0;
            // An empty or unreadable date becomes 0 and does not reject the line here.
            model.*(c->Data) = (!v.isEmpty() && KVDate::TryStrToDate(v, d)) ? d : 0;
        }
    }
    // Must precede the lookup in Sexos: a "2" in the file is checked and stored as "3".
    if (model.ID_SEXO == QLatin1String("2"))
        model.ID_SEXO = QStringLiteral("3");
    model.ID_OPERADORA = run.Operadora;
    model.BENEFICIARIOID = run.ProximoID++;
    model.TEMERRO = QStringLiteral("S");
    // Derived from the cancellation date alone: "1" without one, "3" with one, whatever the file's
    // last field says.
    model.SITUACAO = KVDate::Empty(model.DATA_CANCELAMENTO) ? QStringLiteral("1") : QStringLiteral("3");

    // This check and the next run in both modes, as the foreign keys hold even when importing with
    // errors. An empty sex or a relation of 0 passes as not given.
    if (!model.ID_SEXO.isEmpty() && !run.Sexos.contains(model.ID_SEXO)) {
        rejeitar(QStringLiteral("A linha ") + numero() + QStringLiteral(" contém um sexo que não existe na tabela de sexos: ")
                 + model.ID_SEXO);
        return;
    }
    if (model.ID_RELACAO_DEPENDENCIA != 0 && !run.Relacoes.contains(model.ID_RELACAO_DEPENDENCIA)) {
        rejeitar(QStringLiteral("A linha ") + numero()
                 + QStringLiteral(" contém uma relação de dependência que não existe na tabela: ")
                 + QString::number(model.ID_RELACAO_DEPENDENCIA));
        return;
    }
    if (run.Motor) {
        // The rules see the finished model, derived fields included. A single alert of any kind
        // rejects the line, and through Recusa() the whole run.
        run.Motor->ValidarBeneficiarioOPS(model);
        if (run.Motor->GetAlertList().Count() > 0) {
            Rejeitar({linha.Numero, linha.Texto, model.ID_BENEFICIARIO, model.NOME, model.CCO, model.CPF, {}},
                     run.Motor->GetAlertList());
            return;
        }
    }
    run.Gravador->Gravar(model);
    // Counted only after the writer has taken the row, so a failed write is not reported as
    // imported.
    Importado();
}

void TImportaBeneficiario::Encerrar()
{
    FExecucao.reset();
}

// An empty text means no objection. Importing with errors never objects, however many lines were
// rejected.
QString TImportaBeneficiario::Recusa() const
{
    // Under the rules the old register stays unless the new one is whole.
    if (FImportarComErro || QtdRejeitados() == 0)
        return {};
    return QString::number(QtdRejeitados())
           + QStringLiteral(" linha(s) rejeitada(s): nenhum beneficiário foi importado e o cadastro anterior foi "
                            "mantido.");
}

QString TImportaBeneficiario::Onde() const
{
    if (!FExecucao || !FExecucao->Linha)
        return {};
    return QStringLiteral("Linha: ") + KVFormatarContagem(FExecucao->Linha->Numero) + QStringLiteral("\r\nNome: ")
           + FExecucao->Beneficiario.Model().NOME;
}

// Without a run state the position is the end of the scale, so the progress stands at 100 once
// Encerrar() has run.
int TImportaBeneficiario::Posicao() const
{
    return FExecucao ? FExecucao->Leitor.PercentualLido() : FSubjectInfo.Max;
}

QString TImportaBeneficiario::TextoProgresso() const
{
    return KVFormatarContagem(FLinhasCertas);
}
