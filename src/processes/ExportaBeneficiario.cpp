/*
 * Runs one query over the chosen register table and streams its rows to a ';'-separated file, one
 * column table deciding both captions and values. Execute opens the output first, then counts and
 * selects with the same filter, writes row by row and commits at the end. Progress and
 * cancellation are handled between rows, and leaving before the commit keeps the named file
 * untouched. File errors end in a false result, while other exceptions are recorded and thrown
 * again.
 */
#include "ExportaBeneficiario.h"

#include <QDate>
#include <QDateTime>

#include "Exporta.Comum.h"
#include "KV.Data.h"
#include "KV.System.Environment.h"
#include "KV.System.Exceptions.h"
#include "KV.System.Numeric.h"
#include "Processo.Comum.h"

namespace {

// Rows between two progress notices, and so also the longest run of rows before a cancel request
// is noticed.
constexpr int kNotifyEvery = 1000;

// Selects the conversion that Valor applies to a column.
enum class TTipo { Texto, Inteiro, Data };

struct TColuna
{
    // The column looked up in the "select *" result, so it has to match a column name of whichever
    // table is read.
    const char* nome;
    // Holds accented UTF-8 text, which is why Titulos decodes it with fromUtf8 while nome is read
    // as Latin-1.
    const char* titulo;
    TTipo tipo;
};

// The beneficiary import layout without caepfempresacontratante.
const TColuna kColunas[] = {
    {"CCO", "CCO", TTipo::Texto},
    {"CPF", "CPF", TTipo::Texto},
    {"DECLARACAO_NASCIDO_VIVO", "Declaração Nascido Vivo", TTipo::Texto},
    {"PIS_PASEP", "PIS/PASEP", TTipo::Texto},
    {"CNS", "CNS", TTipo::Texto},
    {"Nome", "Nome", TTipo::Texto},
    {"ID_Sexo", "Sexo", TTipo::Texto},
    {"Data_Nascimento", "Data Nascimento", TTipo::Data},
    {"Nome_Mae_beneficiario", "Nome da Mãe", TTipo::Texto},
    {"Endereco", "Endereço", TTipo::Texto},
    {"NUMERO_ENDERECO", "Número Endereço", TTipo::Texto},
    {"Complemento_endereco", "Complemento Endereço", TTipo::Texto},
    {"Bairro", "Bairro", TTipo::Texto},
    {"id_municipio", "Municipio", TTipo::Inteiro},
    {"id_municipio_residencia", "Municipio Residência", TTipo::Inteiro},
    {"CEP", "CEP", TTipo::Texto},
    {"tipo_endereco", "Tipo Endereço", TTipo::Texto},
    {"reside_exterior", "Reside Exterior", TTipo::Texto},
    {"id_beneficiario", "Código Beneficiário", TTipo::Texto},
    {"ID_RELACAO_DEPENDENCIA", "Relação Dependência", TTipo::Inteiro},
    {"id_beneficiario_titular", "CCO Beneficiario Titular", TTipo::Texto},
    {"Data_Adesao", "Data Adesão", TTipo::Data},
    {"Data_Reativacao", "Data Reativação", TTipo::Data},
    {"Data_Cancelamento", "Data Cancelamento", TTipo::Data},
    {"ID_MOTIVO_CANCELAMENTO", "Motivo Cancelamento", TTipo::Inteiro},
    {"RPS", "RPS", TTipo::Texto},
    {"RPS_ORIGEM_PORTABILIDADE", "RPS Origem", TTipo::Texto},
    {"SCPA", "SCPA", TTipo::Texto},
    {"Cobertura_Parcial", "Cobertura Parcial", TTipo::Texto},
    {"ITENS_EXCLUIDO_COBERTURA", "Itens Excluídos", TTipo::Texto},
    {"CNPJ_PLANO_COLETIVO", "CNPJ Plano COletivo", TTipo::Texto},
    {"CEI_PLANO_COLETIVO", "CEI Plano Coletivo", TTipo::Texto},
    {"situacao", "situação", TTipo::Texto},
};

QString Valor(const TKVQuery& qry, const TColuna& c)
{
    // A null gives an empty field whatever the type; without this test a null integer could not be
    // told from a real number.
    const QString nome = QLatin1String(c.nome);
    if (qry.FieldIsNull(nome))
        return QString();
    switch (c.tipo) {
    case TTipo::Data: {
        const QVariant v = qry.FieldByName(nome);
        // The value may arrive as a date with time or in another form that converts to a date; the
        // time is dropped. 5 March 1980 is written "05/03/1980", and a value that gives no valid
        // date leaves the field empty.
        const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    }
    case TTipo::Inteiro: return QString::number(qry.FieldAsLargeInt(nome));
    case TTipo::Texto: break;
    }
    // Only text needs quoting: the other two types yield just digits, slashes or a minus sign,
    // none of which can split a field.
    return TKVExportaLinhas::CampoCsv(qry.FieldAsString(nome));
}

const QString kFalhaExportacao = QStringLiteral("Ocorreu um erro durante o processo de exportação.");

QString MensagemComposta(const QString& classe, const QString& mensagem)
{
    // Gives both file failures, on opening and on writing, the same three-part text: the general
    // sentence, the class and the message.
    return kFalhaExportacao + QStringLiteral("\r\n\r\nClasse = ") + classe + QStringLiteral("\r\nMensagem = ") + mensagem;
}

} // namespace

QStringList TExportaBeneficiario::Titulos()
{
    QStringList out;
    // Execute walks the same table for the values, so captions and fields stay aligned when a
    // column is added or moved.
    for (const TColuna& c : kColunas)
        out << QString::fromUtf8(c.titulo);
    return out;
}

bool TExportaBeneficiario::Execute(const QString& NomeArquivo)
{
    IniciarExecucao();
    NotifyObservers();
    FNomeArquivo = NomeArquivo;
    FQtdBeneficiario = 0;

    TKVExportaLinhas out(NomeArquivo);
    // Tried before any query, so an output that cannot be created fails without waiting for the
    // database. No exception exists at this point, hence the class name given as text.
    if (!out.Open())
        return Falhar(MensagemComposta(QStringLiteral("EKVFileError"), out.ErrorString())
                      + QStringLiteral("\r\n\r\nVerifique se o arquivo já não está aberto."));

    // The comparison is case-sensitive: "ans" reads Beneficiario.
    const QString tabela = FOrigemBeneficiario == QLatin1String("ANS") ? QStringLiteral("Beneficiario_ANS")
                                                                        : QStringLiteral("Beneficiario");
    // Shared by the count and the select, so the progress total describes the same rows. The
    // operator is bound as a parameter; the text joined here is fixed.
    QString filtro = QStringLiteral("where id_operadora = :pid_operadora");
    // FTodos overrides the other two flags, and FAtivos wins if both are set. With all three false
    // no condition is added, so every situation is exported.
    if (!FTodos && FAtivos)
        filtro += QStringLiteral(" and situacao = '1'");
    else if (!FTodos && FInativos)
        filtro += QStringLiteral(" and situacao = '3'");

    try {
        const QString operadora = Par().Operadora;
        int total = 0;
        auto qry = KVData::CreateQuery();
        qry->SQL() << QStringLiteral("select * from ") + tabela << filtro << QStringLiteral("order by nome");
        qry->SetParam(QStringLiteral("pid_operadora"), operadora);
        // The count and the sort by name can each take seconds on a large register.
        EsperarNoMotor(QStringLiteral("Selecionando os beneficiários"), TMedidaMotor::mmLidos, [&] {
            auto count = KVData::CreateQuery();
            count->SQL() << QStringLiteral("select count(id_beneficiario) as total from ") + tabela << filtro;
            count->SetParam(QStringLiteral("pid_operadora"), operadora);
            count->Open();
            total = count->FieldAsInteger(QStringLiteral("total"));
            // Opened inside the wait because the sort happens here; the query object itself
            // belongs to the outer scope, since the loop below still reads from it.
            qry->Open();
        });

        FSubjectInfo.Position = 0;
        Fase(QStringLiteral("Gravando o arquivo"), total);
        // A fetch can wait inside the engine: watched, the progress told between the fetches.
        TVigiaMotor vigia(*this, TMedidaMotor::mmGravados);
        // Written before the first row is tested, so an operator without beneficiaries gets a file
        // holding just the caption line.
        out.WriteLine(Titulos().join(QLatin1Char(';')));
        QStringList campos;
        while (!qry->Eof()) {
            campos.clear();
            for (const TColuna& c : kColunas)
                campos << Valor(*qry, c);
            out.WriteLine(campos.join(QLatin1Char(';')));
            ++FQtdBeneficiario;
            // Refreshed on each row but shown to observers only at the next notice.
            FSubjectInfo.VarText = KVNumeric::Format(QStringLiteral("###,###,###0"), FQtdBeneficiario);
            // With 2,500 rows this runs at 1,000 and 2,000; the final count goes to NotificarFim
            // after the loop. Cancelling returns before Commit.
            if (FQtdBeneficiario % kNotifyEvery == 0) {
                // the file is not replaced: an existing one stays as it was
                if (CancelamentoPedido())
                    return Cancelar();
                FSubjectInfo.Position = FQtdBeneficiario;
                NotifyObservers();
            }
            vigia.Dentro([&qry] { qry->Next(); });
        }
        // The file made durable on a busy disk takes seconds: a step of its own.
        EsperarNoMotor(KVExportacao::FaseConcluir(), TMedidaMotor::mmDisco, [&out] { out.Commit(); });
    } catch (const EKVFileError& e) {
        // Must come before the general handler: a failed WriteLine or Commit is reported through
        // the false result, not thrown to the caller.
        return Falhar(MensagemComposta(e.className(), e.message()));
    } catch (const std::exception& e) {
        const EKVException erro = KVProcesso::ErroInesperado(kFalhaExportacao, QString(), e);
        // The failure is recorded before the throw, so the message is also kept in the object; the
        // return value is not needed.
        Falhar(erro.message());
        throw erro;
    }
    // Reached only once Commit has succeeded, so the end is not announced for a file that was not
    // replaced.
    NotificarFim(FQtdBeneficiario);
    KVEnvironment::GCCollector();
    return Concluir();
}
