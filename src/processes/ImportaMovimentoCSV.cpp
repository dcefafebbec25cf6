#include "ImportaMovimentoCSV.h"

#include "DOVRIN.Lib.h"
#include "GenericoValida.Interface.h"
#include "Importa.Comum.h"
#include "ImportaErro.h"
#include "KV.Data.Batch.h"
#include "KV.Data.h"
#include "KV.Dominio.Mensagem.h"
#include "KV.Gravador.Modelo.h"
#include "KV.System.Environment.h"
#include "KV.TextFile.h"
#include "Movimento.Entity.h"
#include "OperadoraOpcao.Entity.h"

namespace {

const QString kBreak = QStringLiteral("\r\n");

// The reader whose current line can be replaced (a byte-order mark dropped).
class TLeitorMovimento : public TKVDelimitedTextFile
{
public:
    void SetLine(const QString& line) { FLine = line; }
};

bool SoDigitos(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString FormatarLinha(int n)
{
    return KVFormatarContagem(n);
}

} // namespace

TImportaMovimentoCSV::TImportaMovimentoCSV()
    : FImportaErro(std::make_unique<TImportaErro>()), FGenericoValida(TGenericoValidaFactory::Criar())
{
    FUtilizarBaseANS = TOperadoraOpcaoDAL().GetVerificarBaseANS();
}

TImportaMovimentoCSV::~TImportaMovimentoCSV() = default;

bool TImportaMovimentoCSV::Executar(const QString& nomeArquivo)
{
    NotifyObservers();
    FNomeArquivo = nomeArquivo;
    FMensagemErro.clear();
    FHasError = false;
    FQtdImportados = 0;
    FQtdRejeitados = 0;

    const QString operadora = KVImporta::Variavel(QStringLiteral("id_operadora"));
    const QString trimestre = KVImporta::Variavel(QStringLiteral("id_trimestre"));
    const bool todosOuNenhum = !FImportarComErro && !FDesconsiderarComErro;
    const bool prefill = FUtilizarBaseANS && !FImportarComErro;

    TLeitorMovimento leitor;
    leitor.FileName = nomeArquivo;
    leitor.Delimiter = QLatin1Char(';');
    leitor.FirstLineIsHeader = FPrimeiraLinhaCabecalho;
    leitor.SkipBlankLines = true;
    leitor.AutomaticFillFields = false;
    if (!leitor.Open()) {
        FMensagemErro = leitor.OpenErrorText();
        return false;
    }

    TMovimento movimento;
    TMovimentoModel& model = movimento.model();
    const QStringList layouts[5] = {
        TMovimentoBLL::GetLayoutImportacaoInclusao(), TMovimentoBLL::GetLayoutImportacaoAlteracao(),
        TMovimentoBLL::GetLayoutimportacaoMudContratual(), TMovimentoBLL::GetLayoutimportacaoCancelamento(),
        TMovimentoBLL::GetLayoutimportacaoReativacao()};

    std::unique_ptr<TKVQuery> qryBase;
    if (prefill) {
        qryBase = KVData::CreateQuery();
        qryBase->SQL() << QStringLiteral("select * from ") + KVImporta::TabelaBaseANS()
                              + QStringLiteral(" where id_operadora = :pid_operadora and cco = :pcco");
        qryBase->SetParam(QStringLiteral("pid_operadora"), operadora);
    }

    FSubjectInfo.Max = 100;
    FSubjectInfo.Position = 0;
    int movimentoID = KVData::GetNextId(QStringLiteral("Movimento"), QStringLiteral("MovimentoID"));

    bool cancelado = false;
    bool falhou = false;
    int tipoAtual = 0;
    int tipoDefs = 0;
    int contador = 0;
    {
        TKVTransaction transacao(nullptr, TKVTransaction::TKind::Batch);
        TKVGravadorModelo<TMovimentoModel> gravador(transacao);
        try {
            while (true) {
                movimento.BLL().Clear(model);
                QString linha = leitor.ReadLine();
                if (linha.isEmpty() && leitor.Eof())
                    break;
                if (!linha.isEmpty() && (linha.front() == QChar(0xFEFF) || linha.front() == QChar(0xFFFE))) {
                    linha.remove(0, 1);
                    leitor.SetLine(linha);
                }
                linha = linha.trimmed();
                if (linha.isEmpty())
                    continue;
                const int numLinha = leitor.GetCurrentLineNumber();
                const QChar primeiro = linha.front();
                tipoAtual = (primeiro >= QLatin1Char('1') && primeiro <= QLatin1Char('5')) ? primeiro.unicode() - '0' : 0;
                if (tipoAtual > 0 && tipoAtual != tipoDefs) {
                    leitor.FillTextFieldDef(model.GetFieldList(), layouts[tipoAtual - 1]);
                    tipoDefs = tipoAtual;
                }
                leitor.SetLine(linha);
                leitor.FillFields();
                QStringList& valores = leitor.values();

                model.MovimentoID = movimentoID++;
                if (tipoAtual > 0)
                    model.ID_TIPO_MOVIMENTO = QString::number(tipoAtual);
                model.ID_TRIMESTRE = trimestre;
                model.ID_OPERADORA = operadora;

                if (++contador >= 50) {
                    FSubjectInfo.Position = leitor.GetReadParcent();
                    FSubjectInfo.VarText = FormatarLinha(numLinha);
                    NotifyObservers();
                    KVEnvironment::GCCollector();
                    contador = 0;
                }
                if (KVImporta::Cancelado(*this)) {
                    cancelado = true;
                    break;
                }

                const QString primeiroCampo = valores.isEmpty() ? QString() : valores.first().trimmed();
                if (tipoAtual == 0 || !SoDigitos(primeiroCampo) || primeiroCampo.size() != 1) {
                    FImportaErro->SalvarErro(numLinha, linha, model);
                    FImportaErro->SalvarErroLancamento(
                        QStringLiteral("A linha ") + QString::number(numLinha)
                            + QStringLiteral(" não começa por um tipo de movimento válido (1 a 5): \"")
                            + primeiroCampo.left(20) + QLatin1Char('"'),
                        QStringLiteral("Erro"), 0, 0);
                    FHasError = true;
                    ++FQtdRejeitados;
                    continue;
                }

                // Kinds 1 to 3 end with the CAEPF, which older files leave out.
                const QStringList& layout = layouts[tipoAtual - 1];
                const int esperado = static_cast<int>(layout.size());
                const int encontrado = static_cast<int>(valores.size());
                const bool caepfOpcional = tipoAtual <= 3;
                if (encontrado != esperado && !(caepfOpcional && encontrado == esperado - 1)) {
                    FImportaErro->SalvarErro(numLinha, linha, model);
                    FImportaErro->SalvarErroLancamento(QStringLiteral("A linha ") + QString::number(numLinha)
                                                           + QStringLiteral(" deveria ter ") + QString::number(esperado)
                                                           + QStringLiteral(" campos, porém contém ")
                                                           + QString::number(encontrado),
                                                       QStringLiteral("Erro"), 0, 0);
                    FHasError = true;
                    ++FQtdRejeitados;
                    continue;
                }

                TTextFieldDef defs;
                defs.Fields = leitor.fieldDefs().Fields.mid(0, encontrado);
                if (!leitor.Validate(valores, defs)) {
                    FImportaErro->SalvarErro(numLinha, linha, model);
                    const TKVAlertList& alertas = leitor.GetAlertList();
                    for (int i = 0; i < alertas.Count(); ++i) {
                        const TKVAlert& a = alertas.GetAlert(i);
                        FImportaErro->SalvarErroLancamento(
                            a.Text, a.AlertType == TAlertType::atWarning ? QStringLiteral("Aviso") : QStringLiteral("Erro"),
                            0, 0);
                    }
                    FHasError = true;
                    ++FQtdRejeitados;
                    continue;
                }

                if (prefill && tipoAtual >= 2 && valores.size() > 1) {
                    qryBase->SetParam(QStringLiteral("pcco"), valores.at(1).trimmed().left(12));
                    qryBase->Open();
                    if (!qryBase->Eof()) {
                        const int id = model.MovimentoID;
                        KVData::GetValuesFromDataset(*qryBase, model);
                        // The register's own columns are no movement data.
                        model.MovimentoID = id;
                        model.ID_OPERADORA = operadora;
                        model.ID_TRIMESTRE = trimestre;
                        model.TemErro.clear();
                        model.PROCESSADO.clear();
                    }
                    qryBase->Close();
                }
                KVEntityGenerico<TMovimentoModel>::AtribuirPorLayout(model, layout, valores);
                model.ID_TIPO_MOVIMENTO = QString::number(tipoAtual);
                model.ID_MUNICIPIO = TDOVRINLib::CorrigirMunicipio(model.ID_MUNICIPIO);
                model.ID_MUNICIPIO_RESIDENCIA = TDOVRINLib::CorrigirMunicipio(model.ID_MUNICIPIO_RESIDENCIA);

                if (!FImportarComErro) {
                    FGenericoValida->ValidarMovimento(model);
                    const TKVAlertList& alertas = FGenericoValida->GetAlertList();
                    if (alertas.Count() > 0) {
                        FImportaErro->SalvarErro(numLinha, linha, model);
                        FImportaErro->SalvarAlertas(alertas);
                        FHasError = true;
                        ++FQtdRejeitados;
                        continue;
                    }
                }
                if (FImportarComErro)
                    model.TemErro = QStringLiteral("I");
                gravador.Gravar(model);
                ++FQtdImportados;
            }
        } catch (const std::exception& e) {
            falhou = true;
            FMensagemErro = QStringLiteral("Erro durante o processo de Importação.") + kBreak + kBreak
                            + QStringLiteral("Linha: ") + FormatarLinha(leitor.GetCurrentLineNumber()) + kBreak
                            + QStringLiteral("Procedimento: ") + model.ID_TIPO_MOVIMENTO + kBreak
                            + QStringLiteral("Nome: ") + model.NOME + kBreak + KVImporta::ClasseDe(e) + kBreak
                            + KVImporta::MensagemDe(e);
        }

        FImportaErro->CommitUpdates();
        if (todosOuNenhum && (FHasError || cancelado || falhou)) {
            transacao.Rollback();
            FQtdImportados = 0;
        } else {
            try {
                transacao.Commit();
            } catch (const std::exception& e) {
                falhou = true;
                FQtdImportados = 0;
                FMensagemErro = QStringLiteral("Erro durante o processo de Importação.") + kBreak + kBreak
                                + KVImporta::ClasseDe(e) + kBreak + KVImporta::MensagemDe(e);
            }
        }
    }
    FSubjectInfo.Position = FSubjectInfo.Max;
    NotifyObservers();
    KVEnvironment::GCCollector();
    leitor.Close();
    if (falhou)
        KVDominioMensagem::Aviso(FMensagemErro, QStringLiteral("Erro"));
    return !FHasError && !cancelado && !falhou;
}
