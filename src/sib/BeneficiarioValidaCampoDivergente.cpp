/*
 * Compares two registers column by column and writes a critique for each differing value. Executar
 * checks the origin and the situation, counts the rows, clears earlier critiques and marks, then
 * walks the source row by row while the counterpart advances to the same key. Values pass through
 * Texto first, so both sides are compared in the form the critique shows. Deletion, marks and
 * critiques share one transaction, committed only after the whole walk; the counters and FHasError
 * start afresh on each call.
 */
#include "BeneficiarioValidaCampoDivergente.h"

#include <QDate>

#include "Beneficiario.Entity.h"
#include "Beneficiario_ANS.Entity.h"
#include "BeneficiarioValidaDivergente.Leitor.h"
#include "KV.Data.h"
#include "KV.Gravador.Modelo.h"
#include "KV.System.Environment.h"
#include "SIB.Registro.h"

namespace {

enum class TTipo { Texto, Inteiro, Data };

// One compared column: the code stored with its critique, the column name, which is the same in
// both tables, and the kind that decides how Texto renders the value.
struct TCampoComparado
{
    const char* Codigo;
    const char* Coluna;
    TTipo Tipo;
};

// The position in this table ties the steps together: the column list of the query is built in
// this order, and Valor(i) reads the column of entry i. The codes need not be in sequence, as 9803
// before 9802 shows.
const TCampoComparado kCampos[] = {
    {"9803", "NOME", TTipo::Texto},
    {"9806", "CPF", TTipo::Texto},
    {"9805", "ID_SEXO", TTipo::Texto},
    {"9802", "CCO", TTipo::Texto},
    {"9804", "DATA_NASCIMENTO", TTipo::Data},
    {"9807", "PIS_PASEP", TTipo::Texto},
    {"9808", "NOME_MAE_BENEFICIARIO", TTipo::Texto},
    {"9809", "DECLARACAO_NASCIDO_VIVO", TTipo::Texto},
    {"9810", "CNS", TTipo::Texto},
    {"9811", "ID_RELACAO_DEPENDENCIA", TTipo::Inteiro},
    {"9812", "ID_BENEFICIARIO_TITULAR", TTipo::Texto},
    {"9813", "RESIDE_EXTERIOR", TTipo::Texto},
    {"9814", "TIPO_ENDERECO", TTipo::Texto},
    {"9815", "ENDERECO", TTipo::Texto},
    {"9816", "NUMERO_ENDERECO", TTipo::Texto},
    {"9817", "COMPLEMENTO_ENDERECO", TTipo::Texto},
    {"9818", "BAIRRO", TTipo::Texto},
    {"9819", "ID_MUNICIPIO", TTipo::Inteiro},
    {"9820", "CEP", TTipo::Texto},
    {"9821", "ID_MUNICIPIO_RESIDENCIA", TTipo::Inteiro},
    {"9823", "SCPA", TTipo::Texto},
    {"9822", "RPS", TTipo::Texto},
    {"9824", "RPS_ORIGEM_PORTABILIDADE", TTipo::Texto},
    {"9825", "DATA_ADESAO", TTipo::Data},
    {"9826", "DATA_REATIVACAO", TTipo::Data},
    {"9827", "DATA_CANCELAMENTO", TTipo::Data},
    {"9828", "ID_MOTIVO_CANCELAMENTO", TTipo::Inteiro},
    {"9829", "COBERTURA_PARCIAL", TTipo::Texto},
    {"9830", "ITENS_EXCLUIDO_COBERTURA", TTipo::Texto},
    {"9831", "CNPJ_PLANO_COLETIVO", TTipo::Texto},
    {"9832", "CEI_PLANO_COLETIVO", TTipo::Texto},
};
constexpr int kQtdCampos = sizeof kCampos / sizeof kCampos[0];

// A value as the critique shows it: text trimmed, numbers in decimals (NULL is 0), dates
// "dd/MM/yyyy" (none, or the zero date, is empty).
QString Texto(const QVariant& v, TTipo tipo)
{
    // Values that render alike count as equal: a NULL and a 0 both become "0", and a NULL date and
    // 30/12/1899 both become empty, so neither pair yields a critique.
    switch (tipo) {
    case TTipo::Texto: return v.toString().trimmed();
    case TTipo::Inteiro: return QString::number(v.toLongLong());
    case TTipo::Data: {
        const QDate d = v.toDate();
        if (!d.isValid() || d == QDate(1899, 12, 30))
            return QString();
        return d.toString(QStringLiteral("dd/MM/yyyy"));
    }
    }
    return QString();
}

} // namespace

TBeneficiarioValidaCampoDivergente::TBeneficiarioValidaCampoDivergente(TParTrabalho par) : TComParTrabalho(std::move(par)) {}

// Only this constructor sets FParcial, which adds the BeneficiarioID filter and has the
// counterpart looked up by key instead of walking the other register.
TBeneficiarioValidaCampoDivergente::TBeneficiarioValidaCampoDivergente(TParTrabalho par, int BeneficiarioID)
    : TComParTrabalho(std::move(par)), FBeneficiarioID(BeneficiarioID), FParcial(true)
{
}

bool TBeneficiarioValidaCampoDivergente::Executar()
{
    IniciarExecucao();
    FHasError = false;
    FTotalBeneficiario = FTotalNaoEncontrado = FTotalComErro = FTotalSemErro = 0;
    NotifyObservers();
    const std::optional<TSIBRegistro> registro = TSIBRegistro::De(OrigemBeneficiario);
    if (!registro)
        return Falhar(QStringLiteral("Não foi infomado a origem do beneficiário (OPS ou ANS)"));
    const bool ops = OrigemBeneficiario == obOPS;
    const QString chave = CampoChave.trimmed() == QLatin1String("0") ? QStringLiteral("CCO") : QStringLiteral("ID_Beneficiario");
    const QString operadora = Par().Operadora;

    // The same filter serves two statements. With sbAtivo in a partial run it is " and Situacao =
    // ? and BeneficiarioID = ?", and valores holds the operator, "1" and the id. The values follow
    // the order of the marks, the operator first because the reading's own condition on
    // id_operadora precedes the filter.
    QString filtro;
    QVariantList valores{operadora};
    switch (SituacaoBeneficiario) {
    case sbAtivo: filtro += QStringLiteral(" and Situacao = ?"); valores << QStringLiteral("1"); break;
    case sbCancelado: filtro += QStringLiteral(" and Situacao = ?"); valores << QStringLiteral("3"); break;
    case sbTodos: break;
    default: return Falhar(QStringLiteral("Não foi informado a situação do beneficiário"));
    }
    if (FParcial) {
        filtro += QStringLiteral(" and BeneficiarioID = ?");
        valores << FBeneficiarioID;
    }
    EsperarNoMotor(QStringLiteral("Contando os beneficiários"), TMedidaMotor::mmLidos, [&] {
        // This query takes named parameters, so the marks are replaced in a copy of filtro; the
        // original keeps its "?" for the ordered reading.
        auto total = KVData::CreateQuery();
        total->SQL() << QStringLiteral("select count(*) as qtd from ") + registro->TabelaBeneficiario + QStringLiteral(" where id_operadora = :pop")
                            + QString(filtro).replace(QStringLiteral("Situacao = ?"), QStringLiteral("Situacao = :psit"))
                                  .replace(QStringLiteral("BeneficiarioID = ?"), QStringLiteral("BeneficiarioID = :pid"));
        total->SetParam(QStringLiteral("pop"), operadora);
        // The situation, when there is one, is added right after the operator, hence index 1.
        if (SituacaoBeneficiario != sbTodos)
            total->SetParam(QStringLiteral("psit"), valores.at(1));
        if (FParcial)
            total->SetParam(QStringLiteral("pid"), FBeneficiarioID);
        total->Open();
        FTotalBeneficiario = total->FieldAsInteger(QStringLiteral("qtd"));
    });

    FSubjectInfo.VarText = QStringLiteral("0");
    FSubjectInfo.Max = FTotalBeneficiario;
    FSubjectInfo.Position = 0;
    NotifyObservers();
    // Begun before the first deletion, so the removal, the marks and the new critiques fall inside
    // it and a return before Commit undoes them together.
    TKVTransaction transacao;
    if (!KVData::ExcluirTodosPorFaixas(registro->TabelaErro, registro->ChaveErro,
                                       FaseEmLotes(QStringLiteral("Removendo as críticas anteriores")))) {
        FHasError = false;
        return Cancelar();
    }
    // The register's critiques are this run's from now on, so a mark says "divergent" and
    // nothing else: an import marks every row, and the list of divergences reads the marks. A
    // total run clears them all, the divergent rows get theirs back below; a partial one decides
    // its beneficiary's.
    if (FParcial) {
        TSIBGravadorCriticas(*registro).MarcarTemErro(FBeneficiarioID, QStringLiteral("N"));
    } else if (!registro->DesmarcarTemErro(operadora, FaseEmLotes(QStringLiteral("Desmarcando os beneficiários")))) {
        FHasError = false;
        return Cancelar();
    }
    KVEnvironment::GCCollector();

    QStringList colunas;
    for (const TCampoComparado& c : kCampos)
        colunas << QLatin1String(c.Coluna);
    Fase(QStringLiteral("Comparando os beneficiários"), FTotalBeneficiario);
    {
        // Opening the two ordered readings, a fetch, a lot of critiques or a mark on a row
        // another attachment holds can each wait inside the engine for long: watched, the
        // progress touched only between them.
        TVigiaMotor vigia(*this, TMedidaMotor::mmGravados);
        // A pointer, so that the readings can be opened inside the watched call and still live
        // through the loop.
        std::unique_ptr<TLeiturasComparadas> leituras;
        vigia.Dentro([&] {
            leituras = std::make_unique<TLeiturasComparadas>(registro->TabelaBeneficiario, registro->TabelaContraparte,
                                                             chave, colunas, filtro, valores, operadora, FParcial);
        });
        TLeitorRegistroOrdenado& origem = leituras->Origem;
        std::unique_ptr<TLeitorRegistroOrdenado>& outro = leituras->Outro;
        bool& outroTem = leituras->OutroTem;
        TSIBGravadorCriticas gravador(*registro);
        const QString separador = QStringLiteral("     ");
        while (vigia.Dentro([&] { return origem.Proximo(); })) {
            if (++FSubjectInfo.Position % 200 == 0) {
                FSubjectInfo.VarText = KVFormatarContagem(FSubjectInfo.Position);
                NotifyObservers();
            }
            if (CancelamentoPedido()) {
                // Earlier rows may have set FHasError, but their critiques are undone with the
                // transaction.
                FHasError = false;
                return Cancelar();
            }
            // A return inside this block ends only the current row; the loop goes on to the next.
            vigia.Dentro([&] {
                const QString k = origem.Chave();
                if (FParcial) {
                    // One query for this key alone. The reading is null when the key cannot fit
                    // the counterpart's column, and the && then keeps Proximo from being called on
                    // it.
                    outro = TLeitorRegistroOrdenado::Contraparte(registro->TabelaContraparte, chave, colunas, operadora, k);
                    outroTem = outro && outro->Proximo();
                }
                // A beneficiary without a key has no counterpart.
                if (k.trimmed().isEmpty() || !outro || !KVAvancarAte(*outro, outroTem, k)) {
                    // A blank key gets here without moving the counterpart, since the tests stop
                    // at the first that holds. The beneficiary is counted but gets no critique and
                    // keeps the mark "N".
                    ++FTotalNaoEncontrado;
                    return;
                }
                bool comErro = false;
                for (int i = 0; i < kQtdCampos; ++i) {
                    const QString a = Texto(origem.Valor(i), kCampos[i].Tipo);
                    const QString b = Texto(outro->Valor(i), kCampos[i].Tipo);
                    if (a.compare(b, Qt::CaseInsensitive) == 0)
                        continue;
                    comErro = true;
                    // Here a is the source's value and b the counterpart's. With origin ANS they
                    // change places, so the text after "Na OPS" is the operator's value whichever
                    // register is the source.
                    const QString& naOPS = ops ? a : b;
                    const QString& naANS = ops ? b : a;
                    gravador.Gravar(origem.BeneficiarioID(), QLatin1String(kCampos[i].Codigo),
                                    QStringLiteral("Na OPS: ") + naOPS + separador + QStringLiteral("Na ANS: ") + naANS,
                                    QStringLiteral("Erro"));
                }
                // One mark per beneficiary, however many of its columns differ.
                if (comErro) {
                    FHasError = true;
                    ++FTotalComErro;
                    gravador.MarcarTemErro(origem.BeneficiarioID(), QStringLiteral("S"));
                } else {
                    ++FTotalSemErro;
                }
            });
        }
    }
    EsperarNoMotor(QStringLiteral("Gravando as alterações no banco de dados"), TMedidaMotor::mmGravados,
                   [&transacao] { transacao.Commit(); });
    FSubjectInfo.VarText = KVFormatarContagem(FSubjectInfo.Position);
    NotificarFim(FTotalBeneficiario);
    return Concluir();
}
