/*
 * Runs one batch of service invoices for a company: checks the input and the company's
 * configuration, then inside one transaction locks the company's row, reads the receipts, groups
 * them with MontarNotas, stores the invoices and links the receipts to them. The caller fills the
 * public fields first, calls GerarDadosNotaFiscal, then reads ListaNotaFiscal and Avisos.
 */
#include "ListaNotaFiscal.h"

#include "Contador.h"
#include "EscopoTransacao.h"
#include "Erro.h"
#include "RepositorioNotaFiscal.h"

using namespace kiv::notas;

bool ValidarEscritorioPodeGerarNotaFiscal(int codigoEscrit, kiv::db::TnDMConexao& con) {
    if (!RepositorioNotaFiscal(con).Configuracao(codigoEscrit).emite)
        throw kiv::Erro(QStringLiteral("A empresa %1 não está habilitada a emitir notas fiscais de serviço.").arg(codigoEscrit));
    return true;
}

std::unique_ptr<TnKivListaNotaFiscal> TnFactoryNotaFiscal::NovaListaNotaFiscal(TnOperacaoNotaFiscal, kiv::db::TnDMConexao& con) {
    return std::make_unique<TnKivListaNotaFiscal>(con);
}

void TnKivListaNotaFiscal::GerarDadosNotaFiscal() {
    // Cleared before the checks, so a refused run does not show the previous run's invoices or
    // warnings.
    notas_.clear();
    Avisos.clear();
    const QString serie = SerieNotaServ.trimmed();
    if (serie.isEmpty()) throw kiv::Erro(QStringLiteral("Informe a série da nota fiscal."));
    if (NumeroInicialNotaServ <= 0) throw kiv::Erro(QStringLiteral("Informe o número da primeira nota fiscal."));
    RepositorioNotaFiscal rep(con_);
    ValidarEscritorioPodeGerarNotaFiscal(CodigoEscrit, con_);
    const auto cfg = rep.Configuracao(CodigoEscrit);
    if (cfg.eventoTaxa <= 0)
        throw kiv::Erro(QStringLiteral("A empresa %1 não tem o evento de taxa de administração configurado.").arg(CodigoEscrit));

    // Filled inside the transaction but kept apart from notas_, which receives it only after
    // NaTransacao has returned without an exception.
    std::vector<NotaFiscal> notas;
    kiv::db::NaTransacao(con_, [&] {
        // One run of the company at a time: another workstation's run is waited for, and what it
        // invoiced (its numbers, its receipts) is then read as stored.
        kiv::db::TomarContador(con_,
                               QStringLiteral("SELECT CODIGOESCRIT FROM EMPRESACONFIGURACAO WHERE CODIGOESCRIT = :CODIGOESCRIT "
                                              "FOR UPDATE WITH LOCK"),
                               {{QStringLiteral("CODIGOESCRIT"), CodigoEscrit}});
        // The client filter counts only when there is one invoice per client; a single invoice
        // ignores CodigoCliente.
        const QString clientes = TipoNotaEmitir == miDetalharCli ? CodigoCliente.trimmed() : QString();
        const auto recibos =
            rep.RecibosParaNota(CodigoEscrit, DataInicial, DataFinal, cfg.eventoTaxa, CodigoServicoNota.trimmed(), clientes);
        // These conditions mirror the ones MontarNotas uses to skip receipts, so both must change
        // together or receipts would drop out without a warning.
        for (const auto& r : recibos) {
            if (r.taxa.isZero() || r.taxa.isNegative())
                Avisos << QStringLiteral("Recibo %1: sem taxa de administração, não entra em nota fiscal.").arg(r.recibo);
            else if (TipoNotaEmitir == miDetalharCli && r.cliente <= 0)
                Avisos << QStringLiteral("Recibo %1: o imóvel %2 não tem proprietário, o recibo não entra em nota fiscal.")
                              .arg(r.recibo)
                              .arg(r.imovel);
        }
        notas = MontarNotas(recibos, TipoNotaEmitir, CodigoEscrit, cfg.eventoTaxa, NumeroInicialNotaServ, cfg.aliquotaIss);
        // Leaves only the lambda: with nothing to invoice the run ends without an error, an empty
        // list and the warnings kept.
        if (notas.empty()) return;
        // Numbers are consecutive, so the first and last bound the whole run: three invoices
        // starting at 121 check 121 to 123.
        const int existente = rep.PrimeiraExistente(CodigoEscrit, serie, notas.front().numero, notas.back().numero);
        if (existente > 0) throw kiv::Erro(QStringLiteral("A nota fiscal %1 nº %2 já existe.").arg(serie).arg(existente));
        for (const auto& n : notas) {
            rep.Inserir(CodigoEscrit, serie, n, DataEmissao, PeriodoNota, ObservacaoNota);
            // Each line stands for one receipt. A refused link throws, which also undoes the
            // invoices already inserted in this run.
            for (const auto& i : n.itens)
                if (!rep.VincularRecibo(CodigoEscrit, i.recibo, serie, n.numero))
                    throw kiv::Erro(QStringLiteral("O recibo %1 já está em outra nota fiscal. Gere as notas novamente.").arg(i.recibo));
        }
    });
    notas_ = std::move(notas);
}
