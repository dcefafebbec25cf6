#include "ImportaBeneficiario.h"

#include <QSet>

#include "Beneficiario.Entity.h"
#include "GenericoValida.Interface.h"
#include "Importa.Comum.h"
#include "ImportaErro.h"
#include "KV.Data.Batch.h"
#include "KV.Data.h"
#include "KV.Gravador.Modelo.h"
#include "KV.System.Date.h"
#include "KV.System.Environment.h"
#include "KV.TextFile.h"

namespace {

const QString kBreak = QStringLiteral("\r\n");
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

TImportaBeneficiario::TImportaBeneficiario()
    : FImportaErro(std::make_unique<TImportaErro>()), FGenericoValida(TGenericoValidaFactory::Criar())
{
}

TImportaBeneficiario::~TImportaBeneficiario() = default;

bool TImportaBeneficiario::Execute(const QString& nomeArquivo)
{
    using M = TBeneficiarioModel;
    NotifyObservers();
    FNomeArquivo = nomeArquivo;
    FHasError = false;
    FQtdImportados = 0;
    const QString operadora = KVImporta::Variavel(QStringLiteral("id_operadora"));
    const int n = FImportarComErro ? 300 : 100;

    TLeitorBeneficiario leitor;
    leitor.FileName = nomeArquivo;
    leitor.Delimiter = QLatin1Char(';');
    leitor.FirstLineIsHeader = FPrimeiraLinhaCabecalho;
    leitor.SkipBlankLines = true;
    leitor.AutomaticFillFields = false;
    if (!leitor.Open())
        throw EKVFileError(leitor.OpenErrorText());

    TBeneficiario beneficiario;
    M& model = beneficiario.Model();
    const QStringList layout = TBeneficiarioBLL::GetLayoutImportacao();
    leitor.FillTextFieldDef(model.GetFieldList(), layout);
    std::vector<const TKVColuna<M>*> colunas;
    for (int i = 0; i < kCampos - 1; ++i)
        colunas.push_back(KVEntityGenerico<M>::Coluna(layout.at(i)));
    // Codes the register's foreign keys accept: a line naming another cannot be stored.
    const QSet<QString> sexos = Codigos(QStringLiteral("select ID_SEXO as codigo from TB_SEXO"));
    const QSet<QString> relacoes =
        Codigos(QStringLiteral("select ID_RELACAO_DEPENDENCIA as codigo from TB_RELACAO_DEPENDENCIA"));

    FSubjectInfo.Max = 100;
    FSubjectInfo.Position = 0;
    FSubjectInfo.StartDateTime = QDateTime::currentDateTime();
    int beneficiarioID = KVData::GetNextId(QStringLiteral("Beneficiario"), QStringLiteral("BeneficiarioID"));

    bool cancelado = false;
    int contador = 0;
    int linhasCertas = 0;
    QString falha;
    {
        TKVTransaction transacao(nullptr, TKVTransaction::TKind::Batch);
        try {
            {
                TKVBatchWriter apagarErros(
                    transacao, QStringLiteral("delete from BeneficiarioErro where BeneficiarioID in (select "
                                              "BeneficiarioID from Beneficiario where id_operadora = ?)"));
                apagarErros.SetString(0, operadora);
                apagarErros.Execute();
                TKVBatchWriter apagar(transacao, QStringLiteral("delete from Beneficiario where id_operadora = ?"));
                apagar.SetString(0, operadora);
                apagar.Execute();
            }
            TKVGravadorModelo<M> gravador(transacao, {QStringLiteral("ID_RELACAO_DEPENDENCIA")});
            while (true) {
                FSubjectInfo.Position = leitor.GetReadParcent();
                QString linha = leitor.ReadLine();
                if (linha.isEmpty() && leitor.Eof())
                    break;
                if (linha.trimmed().isEmpty())
                    continue;
                const int numLinha = leitor.GetCurrentLineNumber();
                if (++contador >= n) {
                    FSubjectInfo.VarText = KVFormatarContagem(linhasCertas);
                    NotifyObservers();
                    contador = 0;
                }
                if (KVImporta::Cancelado(*this)) {
                    cancelado = true;
                    break;
                }
                linha.remove(QLatin1Char('"'));
                leitor.SetLine(linha);
                leitor.FillFields();
                const QStringList& valores = leitor.values();
                beneficiario.BLL().clear(model);
                model.NOME.clear();
                if (valores.size() != kCampos) {
                    FImportaErro->SalvarErro(numLinha, linha, 0, model);
                    FImportaErro->SalvarErroLancamento(QStringLiteral("A linha ") + QString::number(numLinha)
                                                           + QStringLiteral(" deveria ter ") + QString::number(kCampos)
                                                           + QStringLiteral(" campos, porém contém ")
                                                           + QString::number(valores.size()),
                                                       QStringLiteral("Erro"), 0, 0);
                    FHasError = true;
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

                QString codigoInvalido;
                if (!model.ID_SEXO.isEmpty() && !sexos.contains(model.ID_SEXO))
                    codigoInvalido = QStringLiteral("A linha ") + QString::number(numLinha)
                                     + QStringLiteral(" contém um sexo que não existe na tabela de sexos: ") + model.ID_SEXO;
                else if (model.ID_RELACAO_DEPENDENCIA != 0
                         && !relacoes.contains(QString::number(model.ID_RELACAO_DEPENDENCIA)))
                    codigoInvalido = QStringLiteral("A linha ") + QString::number(numLinha)
                                     + QStringLiteral(" contém uma relação de dependência que não existe na tabela: ")
                                     + QString::number(model.ID_RELACAO_DEPENDENCIA);
                if (!codigoInvalido.isEmpty()) {
                    FImportaErro->SalvarErro(numLinha, linha, 0, model);
                    FImportaErro->SalvarErroLancamento(codigoInvalido, QStringLiteral("Erro"), 0, 0);
                    FHasError = true;
                    continue;
                }
                if (!FImportarComErro) {
                    FGenericoValida->ValidarBeneficiarioOPS(model);
                    if (FGenericoValida->GetAlertList().Count() > 0) {
                        FImportaErro->SalvarErro(numLinha, linha, 0, model);
                        FImportaErro->SalvarAlertas(FGenericoValida->GetAlertList());
                        FHasError = true;
                        continue;
                    }
                }
                gravador.Gravar(model);
                ++FQtdImportados;
            }
        } catch (const std::exception& e) {
            falha = QStringLiteral("Erro durante o processo de Importação.") + kBreak + kBreak + QStringLiteral("Linha: ")
                    + KVFormatarContagem(leitor.GetCurrentLineNumber()) + kBreak + QStringLiteral("Nome: ") + model.NOME
                    + kBreak + KVImporta::ClasseDe(e) + kBreak + KVImporta::MensagemDe(e);
        }
        FImportaErro->CommitUpdates();
        // The old register stays unless the new one is whole.
        if (!falha.isEmpty() || cancelado || (FHasError && !FImportarComErro)) {
            transacao.Rollback();
            FQtdImportados = 0;
        } else {
            transacao.Commit();
        }
    }
    leitor.Close();
    FSubjectInfo.VarText = KVFormatarContagem(linhasCertas);
    FSubjectInfo.FinishDateTime = QDateTime::currentDateTime();
    NotifyObservers();
    KVEnvironment::GCCollector();
    if (!falha.isEmpty())
        throw EKVException(falha);
    return !cancelado && !FHasError;
}
