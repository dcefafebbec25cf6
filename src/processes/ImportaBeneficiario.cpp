#include "ImportaBeneficiario.h"

#include <QFileInfo>
#include <QSet>

#include "Beneficiario.Entity.h"
#include "GenericoValida.h"
#include "ImportaErro.h"
#include "KV.Data.Batch.h"
#include "KV.Data.h"
#include "KV.Dominio.Exclusao.h"
#include "KV.Gravador.Modelo.h"
#include "KV.System.Date.h"
#include "KV.System.Environment.h"
#include "KV.TextFile.h"
#include "Processo.Comum.h"

namespace {

constexpr int kCampos = 34;

class TLeitorBeneficiario : public TKVDelimitedTextFile
{
public:
    void SetLine(const QString& line) { FLine = line; }
};

QSet<QString> Codigos(const QString& sql)
{
    QSet<QString> codigos;
    auto q = KVData::CreateQuery(sql, true);
    for (; !q->Eof(); q->Next())
        codigos.insert(q->FieldAsString(QStringLiteral("codigo")).trimmed());
    return codigos;
}

} // namespace

TImportaBeneficiario::TImportaBeneficiario(TFabricaMotor fabrica) : FFabrica(std::move(fabrica))
{
    if (!FFabrica)
        FFabrica = [] { return std::make_unique<TGenericoValida>(); };
}

TImportaBeneficiario::~TImportaBeneficiario() = default;

bool TImportaBeneficiario::Execute(const QString& nomeArquivo)
{
    using M = TBeneficiarioModel;
    IniciarExecucao();
    FQtdImportados = FQtdRejeitados = 0;
    FSubjectInfo.Max = 100;
    FSubjectInfo.Position = 0;
    FSubjectInfo.StartDateTime = QDateTime::currentDateTime();
    NotifyObservers();
    const int n = FImportarComErro ? 300 : 100;

    TLeitorBeneficiario leitor;
    leitor.FileName = nomeArquivo;
    leitor.Delimiter = QLatin1Char(';');
    leitor.FirstLineIsHeader = FPrimeiraLinhaCabecalho;
    leitor.SkipBlankLines = true;
    leitor.AutomaticFillFields = false;
    TBeneficiario beneficiario;
    M& model = beneficiario.Model();
    int numLinha = 0;
    int linhasCertas = 0;

    const auto executar = [&]() -> bool {
        const QString operadora = Par().Operadora;
        TImportaErro rejeitados;
        if (!QFileInfo::exists(nomeArquivo))
            return Falhar(QStringLiteral("O arquivo não existe ") + nomeArquivo);
        if (!leitor.Open())
            return Falhar(leitor.OpenErrorText());
        const std::unique_ptr<IGenericoValida> motor = FImportarComErro ? nullptr : FFabrica();
        if (!FImportarComErro && !motor)
            return Falhar(TGenericoValidaFactory::MensagemSemMotor());

        const QStringList layout = TBeneficiarioBLL::GetLayoutImportacao();
        leitor.FillTextFieldDef(model.GetFieldList(), layout);
        std::vector<const TKVColuna<M>*> colunas;
        for (int i = 0; i < kCampos - 1; ++i)
            colunas.push_back(KVEntityGenerico<M>::Coluna(layout.at(i)));
        // Codes the register's foreign keys accept: a line naming another cannot be stored.
        const QSet<QString> sexos = Codigos(QStringLiteral("select ID_SEXO as codigo from TB_SEXO"));
        const QSet<QString> relacoes =
            Codigos(QStringLiteral("select ID_RELACAO_DEPENDENCIA as codigo from TB_RELACAO_DEPENDENCIA"));
        int beneficiarioID = KVData::GetNextId(QStringLiteral("Beneficiario"), QStringLiteral("BeneficiarioID"));

        const auto rejeitar = [&](const QString& linha, const QString& mensagem) {
            rejeitados.SalvarErro(numLinha, linha, 0, model);
            rejeitados.SalvarErroLancamento(mensagem, QStringLiteral("Erro"), 0, 0);
            ++FQtdRejeitados;
        };
        const auto seguir = [this](qint64) {
            NotifyObservers();
            return !CancelamentoPedido();
        };

        TKVTransaction transacao(nullptr, TKVTransaction::TKind::Batch);
        // The old register goes in chunks, so that the window is notified while a large one is
        // deleted.
        if (!KVProcesso::ExcluirComCriticasEmLotes(transacao, TKVTabelaComCriticas::Beneficiario(),
                                                   QStringLiteral("id_operadora = :pid_operadora"),
                                                   {{QStringLiteral("pid_operadora"), operadora}}, seguir))
            return Cancelar();

        TKVGravadorModelo<M> gravador(transacao, {QStringLiteral("ID_RELACAO_DEPENDENCIA")});
        int contador = 0;
        while (true) {
            FSubjectInfo.Position = leitor.GetReadParcent();
            QString linha = leitor.ReadLine();
            if (linha.isEmpty() && leitor.Eof())
                break;
            if (linha.trimmed().isEmpty())
                continue;
            numLinha = leitor.GetCurrentLineNumber();
            if (++contador >= n) {
                FSubjectInfo.VarText = KVFormatarContagem(linhasCertas);
                NotifyObservers();
                contador = 0;
            }
            if (CancelamentoPedido())
                return Cancelar();
            linha.remove(QLatin1Char('"'));
            leitor.SetLine(linha);
            leitor.FillFields();
            const QStringList& valores = leitor.values();
            beneficiario.BLL().clear(model);
            model.NOME.clear();
            if (valores.size() != kCampos) {
                rejeitar(linha, QStringLiteral("A linha ") + QString::number(numLinha) + QStringLiteral(" deveria ter ")
                                    + QString::number(kCampos) + QStringLiteral(" campos, porém contém ")
                                    + QString::number(valores.size()));
                continue;
            }
            ++linhasCertas;
            for (int i = 0; i < kCampos - 1; ++i) {
                const TKVColuna<M>* c = colunas[i];
                const QString v = valores.at(i).trimmed();
                if (c->Texto) {
                    model.*(c->Texto) = c->Tamanho > 0 ? v.left(c->Tamanho) : v;
                } else if (c->Inteiro) {
                    const bool municipio = c->Inteiro == &M::ID_MUNICIPIO || c->Inteiro == &M::ID_MUNICIPIO_RESIDENCIA;
                    model.*(c->Inteiro) = KVString::ToInteger(municipio ? v.left(6) : v);
                } else {
                    TDate d = 0;
                    model.*(c->Data) = (!v.isEmpty() && KVDate::TryStrToDate(v, d)) ? d : 0;
                }
            }
            if (model.ID_SEXO == QLatin1String("2"))
                model.ID_SEXO = QStringLiteral("3");
            model.ID_OPERADORA = operadora;
            model.BENEFICIARIOID = beneficiarioID++;
            model.TEMERRO = QStringLiteral("S");
            model.SITUACAO = KVDate::Empty(model.DATA_CANCELAMENTO) ? QStringLiteral("1") : QStringLiteral("3");

            if (!model.ID_SEXO.isEmpty() && !sexos.contains(model.ID_SEXO)) {
                rejeitar(linha, QStringLiteral("A linha ") + QString::number(numLinha)
                                    + QStringLiteral(" contém um sexo que não existe na tabela de sexos: ") + model.ID_SEXO);
                continue;
            }
            if (model.ID_RELACAO_DEPENDENCIA != 0 && !relacoes.contains(QString::number(model.ID_RELACAO_DEPENDENCIA))) {
                rejeitar(linha, QStringLiteral("A linha ") + QString::number(numLinha)
                                    + QStringLiteral(" contém uma relação de dependência que não existe na tabela: ")
                                    + QString::number(model.ID_RELACAO_DEPENDENCIA));
                continue;
            }
            if (motor) {
                motor->ValidarBeneficiarioOPS(model);
                if (motor->GetAlertList().Count() > 0) {
                    rejeitados.SalvarErro(numLinha, linha, 0, model);
                    rejeitados.SalvarAlertas(motor->GetAlertList());
                    ++FQtdRejeitados;
                    continue;
                }
            }
            gravador.Gravar(model);
            ++FQtdImportados;
        }
        rejeitados.CommitUpdates();
        // Under the rules the old register stays unless the new one is whole.
        if (!FImportarComErro && FQtdRejeitados > 0)
            return Falhar(QString::number(FQtdRejeitados)
                          + QStringLiteral(" linha(s) rejeitada(s): nenhum beneficiário foi importado e o cadastro "
                                           "anterior foi mantido."));
        transacao.Commit();
        return true;
    };

    bool sucesso = false;
    try {
        sucesso = executar();
    } catch (const std::exception& e) {
        FQtdImportados = 0;
        const EKVException erro = KVProcesso::ErroInesperado(
            QStringLiteral("Erro durante o processo de Importação."),
            QStringLiteral("Linha: ") + KVFormatarContagem(numLinha) + QStringLiteral("\r\nNome: ") + model.NOME, e);
        Falhar(erro.message());
        throw erro;
    }
    leitor.Close();
    FSubjectInfo.VarText = KVFormatarContagem(linhasCertas);
    FSubjectInfo.FinishDateTime = QDateTime::currentDateTime();
    NotifyObservers();
    KVEnvironment::GCCollector();
    if (!sucesso) {
        FQtdImportados = 0;
        return false;
    }
    return Concluir();
}
