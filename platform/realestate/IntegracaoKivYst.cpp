/*
 * Posts rent receipts and owner payouts (by cheque, remittance or cash) as financial transactions,
 * and reverses them. GerarIntegracao validates, lets one of the lancar routines fill a TLancamento
 * in memory, and hands it to gravarAcerto, which writes everything in one transaction scope;
 * module 51 goes to TnBaixaReceberFinanceiro instead. ReverterIntegracao has aEstornar collect
 * what must go, then removes each transaction whole or in part. The caller sets the public fields
 * first, and the refusals found here are left in ListaMensagens with a result of 0 or false.
 */
#include "IntegracaoKivYst.h"

#include "AcertoFinanceiro.h"
#include "RepositorioIntegracao.h"

#include "EscopoTransacao.h"
#include "Erro.h"

#include <QStringList>
#include <algorithm>
#include <map>
#include <set>

using kiv::Money;
using kiv::db::EscopoTransacao;

namespace {

std::vector<int> Distintos(std::vector<int> v) {
    // Sorting comes first because std::unique drops only neighbouring duplicates: 5, 3, 5 becomes
    // 3, 5.
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

constexpr int kGrupoInquilino = 2;
constexpr int kGrupoProprietario = 1;
constexpr int kRepasseCheque = 2;
constexpr int kRepasseRemessa = 3;

}  // namespace

// The transaction being built: its lines, what it posts, and the unit (title and settlement,
// or cheque) the next lines post.
struct TnIntegracaoKivYst::TLancamento {
    std::vector<TLinhaAcerto> linhas;
    std::vector<TBaixaRef> baixas;  // settlements to link
    std::vector<int> cheques;
    bool remessa = false;
    Money total;
    // Linha stamps these three on each line it adds, so they must be set before the lines of a
    // unit. Zero means the line belongs to no title, settlement or cheque.
    int titulo = 0, baixa = 0, cheque = 0;

    // A line of the amount on the account; a negative amount goes on the other side, a zero one is left out.
    void Linha(int conta, char natureza, Money valor, int historico, const QString& complemento) {
        if (valor.isZero()) return;
        // A negative amount of 5.00 on 'D' is stored as 5.00 on 'C', so stored lines never carry a
        // negative value and the transaction still balances.
        if (valor.isNegative()) {
            valor = -valor;
            natureza = natureza == 'D' ? 'C' : 'D';
        }
        linhas.push_back({conta, natureza, valor, historico, complemento, titulo, baixa, cheque});
    }
};

QDate TnIntegracaoKivYst::DataInicio() { return TIntegracaoRepBanco(con_).DataInicio(CodigoEscrit); }

bool TnIntegracaoKivYst::ValidarIntegracao() {
    TIntegracaoRepBanco rep(con_);
    // The result depends only on messages added by this call; those already in the list do not
    // make it fail.
    const size_t antes = ListaMensagens.size();
    if (ModuloIntegracao != 0 && ModuloIntegracao != 51 && ModuloIntegracao != 52)
        mensagem(QStringLiteral("Módulo de integração inválido: %1.").arg(ModuloIntegracao));
    if (CodigoEscrit <= 0) {
        mensagem(QStringLiteral("Empresa da integração financeira não informada."));
        return false;
    }
    const auto cfg = rep.ConfiguracaoLocacao(CodigoEscrit);
    if (!cfg) {
        mensagem(QStringLiteral("A empresa %1 não possui configuração da integração financeira da locação.").arg(CodigoEscrit));
        return false;
    }
    // Reports the account and goes on, so one call lists every wrong account instead of stopping
    // at the first.
    auto analitica = [&](int conta, const QString& papel) {
        const auto tipo = rep.TipoConta(conta);
        if (!tipo)
            mensagem(QStringLiteral("A conta %1 (%2) não está cadastrada no plano de contas.").arg(conta).arg(papel));
        else if (*tipo != 2)
            mensagem(QStringLiteral("A conta %1 (%2) não é analítica.").arg(conta).arg(papel));
    };
    // The same four accounts exist in two sets in the configuration; receipts check the DEB set
    // and other purposes the CRED set.
    const QString suf = Finalidade == fnRecebimento ? QStringLiteral("DEB") : QStringLiteral("CRED");
    analitica(cfg->Inteiro(QStringLiteral("CONTAMULTA") + suf), QStringLiteral("multa"));
    analitica(cfg->Inteiro(QStringLiteral("CONTAJUROS") + suf), QStringLiteral("juros"));
    analitica(cfg->Inteiro(QStringLiteral("CONTADESCONTO") + suf), QStringLiteral("desconto"));
    analitica(cfg->Inteiro(QStringLiteral("CONTATARIFA") + suf), QStringLiteral("tarifa"));
    if (CodigoContaContraP > 0) analitica(CodigoContaContraP, QStringLiteral("conta informada"));
    // The items are checked by the class that will post them, and its messages join this list, so
    // they count in the result below.
    if (ModuloIntegracao == 51 && !ListaItens.empty()) {
        TnBaixaReceberFinanceiro baixa(con_);
        baixa.CodigoEscrit = CodigoEscrit;
        baixa.CodigoContaContraP = CodigoContaContraP;
        baixa.DataOperacao = DataOperacao;
        baixa.Itens = ListaItens;
        baixa.ValidarIntegracao();
        ListaMensagens.insert(ListaMensagens.end(), baixa.ListaMensagens.begin(), baixa.ListaMensagens.end());
    }
    return ListaMensagens.size() == antes;
}

// ---- posting ----------------------------------------------------------------------------------

int TnIntegracaoKivYst::GerarIntegracao() {
    // Module 51 is settled entirely by the other class and skips the start date and account checks
    // below. Its messages are copied whatever the outcome, the items come back only when the
    // result is not negative, and a negative result reaches the caller as 0.
    if (ModuloIntegracao == 51) {
        TnBaixaReceberFinanceiro baixa(con_);
        baixa.CodigoEscrit = CodigoEscrit;
        baixa.CodigoContaContraP = CodigoContaContraP;
        baixa.DataOperacao = DataOperacao;
        baixa.Itens = ListaItens;
        const int acerto = baixa.GerarIntegracao();
        ListaMensagens.insert(ListaMensagens.end(), baixa.ListaMensagens.begin(), baixa.ListaMensagens.end());
        if (acerto >= 0) ListaItens = baixa.Itens;
        return acerto > 0 ? acerto : 0;
    }
    const QDate inicio = DataInicio();
    // An operation before the integration's start date, or with either date invalid, is not an
    // error: it answers 0 without a message. This is tested before validation so that such an
    // operation does not collect configuration messages either.
    if (!inicio.isValid() || !DataOperacao.isValid() || DataOperacao < inicio) return 0;
    if (!ValidarIntegracao()) return 0;
    if (CodigoContaContraP <= 0) {
        mensagem(QStringLiteral("Não é possível prosseguir sem a informação da conta."));
        return 0;
    }
    // The optional is read without a test because ValidarIntegracao has just answered false for a
    // company without configuration.
    const TCfgLocacao cfg = *TIntegracaoRepBanco(con_).ConfiguracaoLocacao(CodigoEscrit);
    TLancamento l;
    bool completo;
    // For payouts the first filled source decides: a cheque list wins over a remittance code, and
    // the titles are paid as cash only when both are absent.
    if (Finalidade == fnRecebimento)
        completo = lancarRecebimentos(l, cfg);
    else if (!ListaCheque.empty())
        completo = lancarCheques(l, cfg);
    else if (CodigoRemessa > 0)
        completo = lancarRemessa(l, cfg);
    else
        completo = lancarCarteira(l, cfg);
    // Nothing has been written up to here, so a person without an account halfway through the list
    // leaves no partial transaction behind.
    if (!completo || l.linhas.empty()) return 0;
    return gravarAcerto(l);
}

// The person's ledger account of the group; a message names the person without one.
int TnIntegracaoKivYst::contaPessoa(int pessoa, int grupo) {
    // A result of zero or less means the message was already given; the callers only have to stop.
    TIntegracaoRepBanco rep(con_);
    const int c = rep.ContaDaPessoa(pessoa, grupo);
    if (c <= 0) semConta(pessoa, rep.NomePessoa(pessoa), grupo);
    return c;
}

void TnIntegracaoKivYst::semConta(int pessoa, const QString& nome, int grupo) {
    mensagem(QStringLiteral("A pessoa %1 (%2) não possui conta contábil no grupo %3.")
                 .arg(pessoa)
                 .arg(nome)
                 .arg(grupo == kGrupoInquilino ? QStringLiteral("Inquilino") : QStringLiteral("Proprietário")));
}

QString TnIntegracaoKivYst::macros(QString texto, int recibo, int imovel, const QString& nomeInquilino, const QString& referenciaImovel) {
    if (texto.isEmpty()) return texto;
    texto.replace(QStringLiteral("[NRRECIBO]"), recibo > 0 ? QString::number(recibo) : QString());
    texto.replace(QStringLiteral("[NOMEINQUILINO]"), nomeInquilino);
    // The owners are read only when the text asks for them, and kept by property so that further
    // settlements of the same property need no new query.
    if (texto.contains(QStringLiteral("[NOMEPROPRIETARIO]"))) {
        auto it = nomesProprietarios_.find(imovel);
        if (it == nomesProprietarios_.end())
            it = nomesProprietarios_
                     .emplace(imovel, TIntegracaoRepBanco(con_).NomesProprietarios(CodigoEscrit, imovel).join(QStringLiteral(" / ")))
                     .first;
        texto.replace(QStringLiteral("[NOMEPROPRIETARIO]"), it->second);
    }
    if (texto.contains(QStringLiteral("[DESCRIMOVEL]"))) {
        QString d = QStringLiteral("Imóvel %1").arg(imovel);
        if (!referenciaImovel.isEmpty()) d += QStringLiteral(" - ") + referenciaImovel;
        texto.replace(QStringLiteral("[DESCRIMOVEL]"), d);
    }
    // The cut comes after the replacements, since names can make the text longer than its
    // template.
    return texto.left(200);
}

// Receipts: per settlement paid on the date, the money in against the tenant, the discount,
// fine, interest and fees on their accounts.
bool TnIntegracaoKivYst::lancarRecebimentos(TLancamento& l, const TCfgLocacao& cfg) {
    auto campo = [&](const char* n) { return cfg.Inteiro(QString::fromLatin1(n)); };
    // A title given twice is read once; otherwise its settlements could be posted twice.
    for (const auto& b : TIntegracaoRepBanco(con_).BaixasARecolher(CodigoEscrit, Distintos(Titulos), DataOperacao)) {
        const int contaInq = b.contaInquilino;
        if (contaInq <= 0) {
            semConta(b.codigoPessoa, b.nomePessoa, kGrupoInquilino);
            return false;
        }
        const QString compl_ =
            macros(cfg.Texto(QStringLiteral("COMPLHISTDEB")), b.codigoRecibo, b.codigoImovel, b.nomePessoa, b.referenciaImovel);
        // Set before the lines, so that each line of this settlement can later be found and
        // removed by title and settlement.
        l.titulo = b.codigoTitulo;
        l.baixa = b.codigoTituloBaixa;
        l.Linha(CodigoContaContraP, 'D', b.pago, campo("CODIGOHISTDEB"), compl_);
        l.Linha(campo("CONTADESCONTODEB"), 'D', b.desconto, campo("CODIGOHISTDESCONTODEB"), compl_);
        l.Linha(contaInq, 'C', b.nominal - b.bonificado, campo("CODIGOHISTDEB"), compl_);
        l.Linha(campo("CONTAMULTADEB"), 'C', b.multa, campo("CODIGOHISTMULTADEB"), compl_);
        l.Linha(campo("CONTAJUROSDEB"), 'C', b.juros, campo("CODIGOHISTJURODEB"), compl_);
        // VLRTARIFAS holds the fees the tenant paid (part of VLRPAGO) and the bank's fee the
        // office bears (outside VLRPAGO): the bank credited the payment less its fee.
        const Money cobradas = b.pago - (b.nominal - b.bonificado - b.desconto + b.juros + b.multa);
        // With nominal 1000.00, discount 50.00, fine 20.00, interest 10.00, paid 983.00 and fees
        // 5.50, the tenant owed 980.00, so cobradas is 3.00 and tarifaBanco 2.50. Debits are
        // 983.00 + 50.00 + 2.50 and credits 1000.00 + 20.00 + 10.00 + 3.00 + 2.50, both 1035.50.
        // Since cobradas is the remainder of the payment, the two sides match for any amounts.
        const Money tarifaBanco = b.tarifas - cobradas;
        l.Linha(campo("CONTATARIFADEB"), 'C', cobradas, campo("CODIGOHISTTARIFADEB"), compl_);
        l.Linha(campo("CONTATARIFADEB"), 'D', tarifaBanco, campo("CODIGOHISTTARIFADEB"), compl_);
        l.Linha(CodigoContaContraP, 'C', tarifaBanco, campo("CODIGOHISTTARIFADEB"), compl_);
        // The total adds what was paid, not the sum of the debit lines; ReverterIntegracao
        // subtracts on the same basis.
        l.total += b.pago;
        l.baixas.emplace_back(b.codigoTitulo, b.codigoTituloBaixa);
    }
    return true;
}

// Cheques: each cheque against its owner, with the settlements it marked.
bool TnIntegracaoKivYst::lancarCheques(TLancamento& l, const TCfgLocacao& cfg) {
    TIntegracaoRepBanco rep(con_);
    const int historico = cfg.Inteiro(QStringLiteral("CODIGOHISTCHEQUE"));
    for (const auto& ch : ListaCheque) {
        // The owner comes from the titles linked to the cheque, not from its payee name, so a
        // cheque without links cannot be posted and stops the whole list.
        const auto pessoa = rep.PessoaDoCheque(CodigoEscrit, ch.CodigoCheque);
        if (!pessoa) {
            mensagem(QStringLiteral("O cheque %1 não possui títulos vinculados.").arg(ch.CodigoCheque));
            return false;
        }
        const int contaProp = contaPessoa(*pessoa, kGrupoProprietario);
        if (contaProp <= 0) return false;
        // The lines carry the cheque alone, with title and settlement left at 0; the settlements
        // it paid are only collected as links.
        l.cheque = ch.CodigoCheque;
        const QString compl_ = QStringLiteral("Cheque nº %1 - %2").arg(ch.NumeroCheque).arg(ch.Nominal).left(200);
        l.Linha(contaProp, 'D', ch.Valor, historico, compl_);
        l.Linha(CodigoContaContraP, 'C', ch.Valor, historico, compl_);
        l.total += ch.Valor;
        l.cheques.push_back(ch.CodigoCheque);
        for (const auto& b : rep.BaixasDoRepasse(CodigoEscrit, kRepasseCheque, ch.CodigoCheque)) l.baixas.push_back(b);
    }
    return true;
}

// A payment remittance: each payment against its owner; the remittance is posted as one.
bool TnIntegracaoKivYst::lancarRemessa(TLancamento& l, const TCfgLocacao& cfg) {
    TIntegracaoRepBanco rep(con_);
    // Tells gravarAcerto to link the remittance itself. The lines carry no title or cheque, so a
    // single payment cannot be picked out later, which is why a reversal takes the whole
    // transaction.
    l.remessa = true;
    const int historico = cfg.Inteiro(QStringLiteral("CODIGOHISTREMESSA"));
    const QString compl_ = QStringLiteral("Remessa nº %1").arg(CodigoRemessa);
    for (const auto& p : rep.PagamentosDaRemessa(CodigoEscrit, CodigoContaBanc, CodigoRemessa)) {
        const int contaProp = contaPessoa(p.codigoPessoa, kGrupoProprietario);
        if (contaProp <= 0) return false;
        l.Linha(contaProp, 'D', p.valor, historico, compl_);
        l.Linha(CodigoContaContraP, 'C', p.valor, historico, compl_);
        l.total += p.valor;
    }
    for (const auto& b : rep.BaixasDoRepasse(CodigoEscrit, kRepasseRemessa, CodigoRemessa, CodigoContaBanc)) l.baixas.push_back(b);
    return true;
}

// Cash: one pair of lines per title of each batch that paid the titles, not posted yet, so
// that cancelling one batch takes off its own lines only.
bool TnIntegracaoKivYst::lancarCarteira(TLancamento& l, const TCfgLocacao& cfg) {
    const int historico = cfg.Inteiro(QStringLiteral("CODIGOHISTCARTEIRA"));
    const auto baixas = TIntegracaoRepBanco(con_).BaixasDeCarteira(CodigoEscrit, Distintos(Titulos));
    // Nothing left to post is not a failure: the empty line list makes GerarIntegracao answer 0
    // without a message.
    if (baixas.empty()) return true;
    const QString compl_ = macros(cfg.Texto(QStringLiteral("COMPLHISTCARTEIRA")), 0, 0, QString(), QString());
    std::set<std::pair<int, int>> lancados;  // (batch, title): one pair of lines each
    for (const auto& b : baixas) {
        // The link is added before the duplicate test. If batch 7 paid title 40 through
        // settlements 1 and 2, both are linked, but only the first one read gives a pair of lines.
        l.baixas.emplace_back(b.codigoTitulo, b.codigoTituloBaixa);
        if (!lancados.insert({b.seq, b.codigoTitulo}).second) continue;
        const int contaProp = contaPessoa(b.codigoPessoa, kGrupoProprietario);
        if (contaProp <= 0) return false;
        l.titulo = b.codigoTitulo;
        l.baixa = b.codigoTituloBaixa;
        l.Linha(contaProp, 'D', b.valor, historico, compl_);
        l.Linha(CodigoContaContraP, 'C', b.valor, historico, compl_);
        l.total += b.valor;
    }
    return true;
}

// The transaction, its lines and its links, as one unit.
int TnIntegracaoKivYst::gravarAcerto(TLancamento& l) {
    TIntegracaoRepBanco rep(con_);
    const int e = CodigoEscrit;
    // The number, the header, the lines and the links share this scope and are confirmed together
    // at the end, so a transaction is not left without its links.
    EscopoTransacao tr(con_);
    const int acerto = rep.ProximoAcerto();
    // A module left at 0 is recorded as 52, so the stored transaction always has a positive
    // module.
    rep.InserirAcerto(e, acerto, DataOperacao, l.total, ModuloIntegracao > 0 ? ModuloIntegracao : 52, int(Finalidade));
    rep.InserirLinhas(e, acerto, 1, l.linhas);
    // The same settlement can be collected more than once, for example when two cheques marked it;
    // it must be linked to the transaction once.
    std::sort(l.baixas.begin(), l.baixas.end());
    l.baixas.erase(std::unique(l.baixas.begin(), l.baixas.end()), l.baixas.end());
    rep.VincularBaixas(e, acerto, l.baixas);
    for (int c : l.cheques) rep.VincularCheque(e, acerto, c);
    if (l.remessa) rep.VincularRemessa(e, acerto, CodigoContaBanc, CodigoRemessa);
    tr.Confirmar();
    return acerto;
}

// ---- reversal ---------------------------------------------------------------------------------

// What goes: settlements (title, settlement) and cheques per transaction; a transaction named
// as a whole (remittance, cash) goes entirely.
struct TnIntegracaoKivYst::TEstorno {
    // A transaction may appear in several of these at once; being in inteiros overrides the
    // partial entries.
    std::map<int, std::set<TBaixaRef>> baixasPorAcerto;
    std::map<int, std::set<int>> chequesPorAcerto;
    std::set<int> inteiros;
};

TnIntegracaoKivYst::TEstorno TnIntegracaoKivYst::aEstornar() {
    TIntegracaoRepBanco rep(con_);
    const int e = CodigoEscrit;
    TEstorno r;
    // One cheque may have been posted in more than one transaction, so it is filed under each one
    // found.
    auto cheque = [&](int c) {
        for (int a : rep.AcertosDoCheque(e, c)) r.chequesPorAcerto[a].insert(c);
    };
    for (const auto& ch : ListaCheque) cheque(ch.CodigoCheque);
    if (CodigoRemessa > 0)
        for (int a : rep.AcertosDaRemessa(e, CodigoContaBanc, CodigoRemessa)) r.inteiros.insert(a);
    // Both title lists feed the same search, and Distintos removes a title present in both.
    std::vector<int> todos = Titulos;
    todos.insert(todos.end(), TitulosBaixa.begin(), TitulosBaixa.end());
    // Cheques cancelled before the reversal: their postings have no cheque left.
    if (Finalidade == fnPagamento)
        for (int c : rep.ChequesCancelados(e)) cheque(c);
    // A payout's posting goes only once its marker was taken off: another standing payout keeps its own.
    r.baixasPorAcerto = rep.BaixasIntegradas(e, Distintos(todos), int(Finalidade), Finalidade == fnPagamento);
    // A remittance's transaction posts the remittance as one: it goes as a whole.
    for (const auto& [a, s] : r.baixasPorAcerto)
        if (rep.AcertoDeRemessa(e, a)) r.inteiros.insert(a);
    return r;
}

int TnIntegracaoKivYst::ReverterIntegracao() {
    TEstorno x = aEstornar();
    // The union of the three collections, as a set, so a transaction reached by title and by
    // cheque is handled and counted once.
    std::set<int> tocados = x.inteiros;
    for (const auto& [a, s] : x.baixasPorAcerto) tocados.insert(a);
    for (const auto& [a, s] : x.chequesPorAcerto) tocados.insert(a);
    // Finding nothing is only a warning, so a payout that was never posted can still be cancelled
    // by a caller that treats it as such.
    if (tocados.empty()) {
        mensagem(QStringLiteral("Nenhuma transação financeira a estornar."), TTipoMensagem::Aviso);
        return 0;
    }
    // The removal itself belongs to the family's financial transactions (AcertoFinanceiro.h).
    TIntegracaoRepBanco rep(con_);
    const int e = CodigoEscrit;
    EscopoTransacao tr(con_);
    int removidos = 0;
    for (int a : tocados) {
        // Handled first and left with continue, so the partial removal below never runs on a
        // transaction that has just been deleted.
        if (x.inteiros.count(a)) {
            ExcluirAcerto(e, a, con_);
            ++removidos;
            continue;
        }
        // Gathers the amount to take off the transaction's total together with the items whose
        // lines go. The lookups by [] give an empty set when the transaction was reached by only
        // one of the two ways.
        Money menos;
        std::vector<TItemAcerto> itens;
        for (const auto& b : x.baixasPorAcerto[a]) {
            // A receipt's transaction carries what was paid (VALORACERTO adds VLRPAGO); a payout's its debit lines.
            if (Finalidade == fnRecebimento)
                menos += rep.ValorPagoDaBaixa(e, b).value_or(Money());
            else
                menos += rep.DebitosDaBaixa(e, a, b);
            itens.push_back({b.first, b.second, 0});
        }
        for (int c : x.chequesPorAcerto[a]) {
            // If a transaction posted cheques of 800.00 and 500.00 and only the first is
            // cancelled, its debit line gives 800.00 to take off. The item has title and
            // settlement 0, matching how lancarCheques stamps its lines.
            menos += rep.DebitosDoCheque(e, a, c);
            itens.push_back({0, 0, c});
        }
        // The settlements the cheques paid, whose marker is gone with them.
        if (!x.chequesPorAcerto[a].empty()) rep.DesvincularBaixasSemRepasse(e, a);
        // Comes last because the debits summed above are read from the lines this call removes.
        ExcluirLancamentosAcerto(e, a, itens, menos, con_);
        ++removidos;
    }
    tr.Confirmar();
    // Counts the transactions touched, whether deleted or only reduced, not the lines or titles.
    return removidos;
}
