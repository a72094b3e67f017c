#include "ArquivoCobranca.h"
#include "Banco.h"
#include "RemessaPagamento.h"
#include "Texto.h"
#include <QBuffer>
#include <QFile>

namespace kiv::banco {

namespace {

// Layout and bank of a return from its first line, before anything else is
// read: a CNAB 400 header is record "0" with operation "2" (return) or "1"
// (remittance), the bank at 77-79; a CNAB 240 file header is batch 0000,
// record 0, the bank at 1-3. Whether a CNAB 240 file is a return is decided
// by its segments (see LerRetorno240).
int DetectarLeiaute(const QString& l0, QString& banco) {
    // content past position 240 (not blanks some system padded) means CNAB 400
    qsizetype fim = l0.size();
    while (fim > 0 && l0[fim - 1] == QLatin1Char(' ')) --fim;
    const bool largo = fim > 240;
    if (l0.startsWith(QLatin1String("01REMESSA")) || (largo && l0.startsWith(QLatin1String("01"))))
        throw EArquivoBancario(1, 1, QStringLiteral("é um arquivo de remessa, não de retorno."));
    if (l0.startsWith(QLatin1String("02RETORNO")) || (largo && l0.startsWith(QLatin1String("02")))) {
        banco = l0.mid(76, 3);
        if (!SoDigitos(banco) || banco.size() != 3)
            throw EArquivoBancario(1, 77, QStringLiteral("código do banco \"%1\" inválido no header (posições 77 a 79).").arg(banco));
        return lcCnab400;
    }
    if (l0.size() >= 8 && l0.mid(3, 5) == QLatin1String("00000") && SoDigitos(QStringView(l0).left(3))) {
        if (l0.size() >= 143 && l0[142] == QLatin1Char('1'))
            throw EArquivoBancario(1, 143, QStringLiteral("o header não é de arquivo de retorno (código \"1\", remessa; esperado \"2\")."));
        banco = l0.left(3);
        return lcCnab240;
    }
    throw EArquivoBancario(1, 1,
                           QStringLiteral("não é um arquivo de retorno de cobrança: esperado header CNAB 400 (\"02RETORNO\") ou CNAB 240 "
                                          "(registro tipo 0 do lote 0000)."));
}

EArquivoBancario LargaDemais(int linha, int tamanho, int largura) {
    return EArquivoBancario(linha, largura + 1,
                            QStringLiteral("linha com %1 posições; o leiaute CNAB %2 tem %2.").arg(tamanho).arg(largura));
}

// A line wider than the layout is refused, unless what passes the width is
// blanks only (some systems pad every line to a fixed length): those are cut.
void AjustarLargura(QString& l, int numero, int largura) {
    if (l.size() <= largura) return;
    for (qsizetype i = largura; i < l.size(); ++i)
        if (l[i] != QLatin1Char(' ')) throw LargaDemais(numero, static_cast<int>(l.size()), largura);
    l.truncate(largura);
}

// The records that carry a title (CNAB 240 segments T and U, the CNAB 400
// detail): a cut one would settle a title with a wrong our-number, value or
// date. Headers and trailers are read for a few leading fields, and banks
// leave their last informational fields (density, account count) blank.
bool DetalheDeRetorno(const TRegistro& r) {
    return r.nome == QLatin1String("Segmento T") || r.nome == QLatin1String("Segmento U") || r.nome == QLatin1String("Detalhe");
}

// Banks' systems often cut trailing blanks: those are put back. A title
// line cut inside its data (shorter than the end of its last numeric field)
// is refused, naming the first field it lacks.
void PadronizarLargura(QStringList& linhas, const TLeiaute& lt) {
    const int largura = lt.largura;
    for (int i = 0; i < linhas.size(); ++i) {
        QString& l = linhas[i];
        const int tamanho = static_cast<int>(l.size());
        if (tamanho > largura) throw LargaDemais(i + 1, tamanho, largura);
        if (tamanho == largura) continue;
        l = l.leftJustified(largura, QLatin1Char(' '));
        const TRegistro* r = lt.identificar(l);
        // remittance segments in a return are refused by the reader, as such
        if (!r || !DetalheDeRetorno(*r) || tamanho >= r->fimSignificativo()) continue;
        for (const TCampo& c : r->campos) {
            if (c.tipo == TTipoCampo::Numerico && c.inicio + c.tamanho - 1 > tamanho) {
                throw EArquivoBancario(i + 1, tamanho + 1,
                                       QStringLiteral("%1 cortado: a linha tem %2 posições e termina antes do campo %3 (posições %4 a %5).")
                                           .arg(r->nome)
                                           .arg(tamanho)
                                           .arg(c.nome)
                                           .arg(c.inicio)
                                           .arg(c.inicio + c.tamanho - 1));
            }
        }
    }
}

// The end-of-file mark (0x1A) some systems put after the last line.
void SemMarcaDeFim(QString& l) {
    while (l.endsWith(QLatin1Char('\x1A'))) l.chop(1);
}

bool EmBranco(const QString& l) {
    for (QChar c : l)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\x1A')) return false;
    return true;
}

}  // namespace

QStringList TArquivoCobranca::LinhasRemessa() const {
    if (Direcao != dirRemessa) throw EBoleto(QStringLiteral("Arquivo configurado como retorno: não gera remessa."));
    if (!Boletos || Boletos->GetCountItems() == 0) throw EBoleto(QStringLiteral("Nenhum boleto para gerar a remessa."));
    const TBanco& banco = BancoPorCodigo(CodigoBanco);
    QList<TBoleto*> lista;
    for (int i = 0; i < Boletos->GetCountItems(); ++i) {
        TBoleto* b = Boletos->GetItem(i);
        if (NormalizarCodigoBanco(b->Cedente.ContaBancaria.Banco) != NormalizarCodigoBanco(CodigoBanco) &&
            &BancoPorCodigo(b->Cedente.ContaBancaria.Banco) != &banco)
            throw EBoleto(QStringLiteral("Boleto %1 é do banco %2, a remessa é do banco %3.")
                              .arg(b->CodigoBoleto)
                              .arg(b->Cedente.ContaBancaria.Banco, banco.Codigo()));
        if (b->DadosGerados.CodigoDeBarras.isEmpty()) b->Gerar();
        lista << b;
    }
    TContextoRemessa ctx;
    if (DataGeracao.isValid()) ctx.geracao = DataGeracao;
    ctx.sequencial = SequencialArquivo > 0 ? SequencialArquivo : qMax(1, lista.first()->SequencialArquivo);
    ctx.variacaoCarteira = VariacaoCarteira;
    return banco.GerarRemessa(banco.LeiauteRemessa(Leiaute), lista, ctx);
}

void TArquivoCobranca::GerarRemessa() {
    if (NomeArquivo.trimmed().isEmpty()) throw EBoleto(QStringLiteral("Nome do arquivo de remessa não informado."));
    GravarArquivo(NomeArquivo, LinhasRemessa());
}

void TArquivoCobranca::LerRetorno() {
    if (Direcao != dirRetorno) throw EBoleto(QStringLiteral("Arquivo configurado como remessa: não lê retorno."));
    QFile f(NomeArquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw EArquivoBancario(0, 0, QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2").arg(NomeArquivo, f.errorString()));
    LerRetornoDe(f);
}

void TArquivoCobranca::LerRetornoDe(const QByteArray& conteudo) {
    QBuffer b;
    b.setData(conteudo);
    b.open(QIODevice::ReadOnly);
    LerRetornoDe(b);
}

void TArquivoCobranca::LerRetornoDe(QIODevice& dispositivo) {
    if (!Boletos) throw EBoleto(QStringLiteral("Lista de boletos não informada para o retorno."));
    if (!Boletos->Dono()) throw EBoleto(QStringLiteral("A lista do retorno deve ser dona dos boletos que recebe."));
    // a bank asked for must be a valid one: never ignored for the file's own
    const TBanco* pedido = CodigoBanco.trimmed().isEmpty() ? nullptr : &BancoPorCodigo(CodigoBanco);

    TLeitorLinhas leitor(dispositivo, TamanhoMaximo);
    QString l0;
    if (!leitor.proxima(l0)) throw EArquivoBancario(1, 0, QStringLiteral("arquivo vazio."));
    if (EmBranco(l0)) {
        QString l;
        while (leitor.proxima(l))
            if (!EmBranco(l))
                throw EArquivoBancario(1, 0, QStringLiteral("a primeira linha está em branco: esperado o header do arquivo."));
        throw EArquivoBancario(1, 0, QStringLiteral("arquivo vazio."));
    }
    // the first line decides layout and bank before the rest is read
    QString bancoArquivo;
    const int leiaute = DetectarLeiaute(l0, bancoArquivo);
    AjustarLargura(l0, 1, leiaute);
    const TBanco* doArquivo = nullptr;
    try {
        doArquivo = &BancoPorCodigo(bancoArquivo);
    } catch (const EBoleto&) {
        throw EArquivoBancario(1, leiaute == lcCnab400 ? 77 : 1,
                               QStringLiteral("o arquivo é do banco %1, que os serviços de boleto não atendem.").arg(bancoArquivo));
    }
    const TBanco& banco = pedido ? *pedido : *doArquivo;
    if (doArquivo != &banco)
        throw EArquivoBancario(1, leiaute == lcCnab400 ? 77 : 1,
                               QStringLiteral("o arquivo é do banco %1, não do banco %2.").arg(bancoArquivo, banco.Codigo()));
    if (!banco.LeiautesCobranca().contains(leiaute))
        throw EArquivoBancario(
            1, 0, QStringLiteral("o banco %1 não tem leiaute CNAB %2 de retorno de cobrança.").arg(banco.Codigo()).arg(leiaute));

    // the rest, line by line (no line above 1024 positions, no more than the
    // size cap)
    QStringList linhas{l0};
    QString l;
    while (leitor.proxima(l)) linhas << l;
    // an end-of-file mark, blank lines after the last record
    SemMarcaDeFim(linhas.last());
    while (linhas.size() > 1 && linhas.last().trimmed().isEmpty()) linhas.removeLast();
    for (int i = 1; i < linhas.size(); ++i) AjustarLargura(linhas[i], i + 1, leiaute);
    PadronizarLargura(linhas, *banco.Leiaute(leiaute, false));

    TBoletoList lidos(true);
    banco.LerRetorno(leiaute, linhas, lidos);
    for (int i = 0; i < lidos.GetCountItems(); ++i)
        if (lidos.GetItem(i)->Carteira == 0) lidos.GetItem(i)->Carteira = Carteira;
    // publish only a fully read return
    Boletos->Assumir(lidos);
    m_leiauteLido = leiaute;
    m_bancoLido = banco.Codigo();
}

// ---------------------------------------------------------------- checking

namespace {

// The layout of a file handed in for checking, from its first lines: a
// collection remittance ("01REMESSA", or a CNAB 240 file header whose first
// batch is of operation R) or a payment file (first batch of operation C).
// Null, with the reason among the problems, when it is none of them.
const TLeiaute* LeiauteDaRemessa(const QStringList& linhas, TVerificacao& v) {
    const QString& l0 = linhas.first();
    const bool cnab400 = l0.startsWith(QLatin1String("01REMESSA"));
    try {
        if (cnab400) return BancoPorCodigo(l0.mid(76, 3)).Leiaute(lcCnab400, true);
        if (l0.size() >= 143 && l0.mid(3, 5) == QLatin1String("00000")) {
            if (l0[142] == QLatin1Char('2')) {
                v.problemas.append({1, 143, QStringLiteral("é um arquivo de retorno (código 2 na posição 143), não de remessa.")});
                return nullptr;
            }
            const QString lote = linhas.size() > 1 ? linhas[1] : QString();
            const bool pagamento = lote.size() > 8 && lote[7] == QLatin1Char('1') && lote[8] == QLatin1Char('C');
            return pagamento ? LeiautePagamento(l0.left(3)) : BancoPorCodigo(l0.left(3)).Leiaute(lcCnab240, true);
        }
    } catch (const EBancario& e) {
        v.problemas.append({1, cnab400 ? 77 : 1, e.mensagem()});
        return nullptr;
    }
    if (l0.startsWith(QLatin1String("02RETORNO")))
        v.problemas.append({1, 1, QStringLiteral("é um arquivo de retorno, não de remessa.")});
    else
        v.problemas.append(
            {1, 1,
             QStringLiteral(
                 "header não reconhecido: esperado \"01REMESSA\" (CNAB 400) ou header de arquivo CNAB 240 (lote 0000, registro 0).")});
    return nullptr;
}

// The counts a remittance must keep: CNAB 240 batch and file trailers count
// their records; every CNAB 400 record carries its line number.
class TContagem {
public:
    TContagem(bool cnab240, TVerificacao& v) : m_cnab240(cnab240), m_v(v) {}

    void registro(const TRegistro& r, const QString& l, int n) {
        ++m_arquivo;
        if (!m_cnab240) {
            const TCampo* seq = r.campo(u"sequencial");
            if (seq && l.size() >= seq->inicio + seq->tamanho - 1) {
                const QString s = l.mid(seq->inicio - 1, seq->tamanho);
                if (SoDigitos(s) && s.toInt() != n)
                    m_v.problemas.append({n, seq->inicio, QStringLiteral("sequencial do registro %1; esperado %2.").arg(s).arg(n)});
            }
            m_trailer = r.nome == QLatin1String("Trailer");
            return;
        }
        if (r.nome == QLatin1String("Header de lote")) {
            ++m_lotesAbertos;
            m_lote = 1;
        } else if (r.nome.startsWith(QLatin1String("Segmento"))) {
            ++m_lote;
        } else if (r.nome == QLatin1String("Trailer de lote")) {
            ++m_lote;
            conferir(r, l, n, m_lote, QStringLiteral("trailer de lote informa %1 registros; o lote tem %2."));
            --m_lotesAbertos;
        } else if (r.nome == QLatin1String("Trailer de arquivo")) {
            m_trailer = true;
            conferir(r, l, n, m_arquivo, QStringLiteral("trailer de arquivo informa %1 registros; o arquivo tem %2."));
        }
    }

    bool trailer() const { return m_trailer; }

    void fim(int linhas) {
        if (!m_trailer)
            m_v.problemas.append({linhas, 0, QStringLiteral("arquivo incompleto: falta o trailer de arquivo.")});
        else if (m_cnab240 && m_lotesAbertos != 0)
            m_v.problemas.append({linhas, 0, QStringLiteral("lote sem trailer de lote.")});
    }

private:
    void conferir(const TRegistro& r, const QString& l, int n, int contados, const QString& texto) {
        try {
            const std::int64_t qtd = TLeitorLinha(r, l, n).numero(u"qtd_registros");
            if (qtd != contados) m_v.problemas.append({n, r.campo(u"qtd_registros")->inicio, texto.arg(qtd).arg(contados)});
        } catch (const EArquivoBancario&) {
            // letters in the count: VerificarLinha names them
        }
    }

    bool m_cnab240;
    TVerificacao& m_v;
    int m_lotesAbertos = 0, m_lote = 0, m_arquivo = 0;
    bool m_trailer = false;
};

}  // namespace

TVerificacao VerificarArquivo(const QByteArray& conteudo) {
    TVerificacao v;
    const QStringList linhas = DividirLinhas(conteudo);
    v.linhas = linhas.size();
    if (linhas.isEmpty()) {
        v.problemas.append({1, 0, QStringLiteral("arquivo vazio.")});
        return v;
    }
    const TLeiaute* lt = LeiauteDaRemessa(linhas, v);
    if (!lt) return v;
    v.leiaute = lt->nome;
    const bool cnab240 = lt->largura == 240;
    TContagem contagem(cnab240, v);
    for (int i = 0; i < linhas.size(); ++i) {
        const int n = i + 1;
        const QString& l = linhas[i];
        if (contagem.trailer()) {
            v.problemas.append({n, 0, QStringLiteral("conteúdo após o trailer de arquivo.")});
            break;
        }
        const TRegistro* r = lt->identificar(l);
        if (!r) {
            const QString tipo =
                cnab240 ? l.mid(7, 1) + (l.mid(7, 1) == QLatin1String("3") ? QStringLiteral(" segmento ") + l.mid(13, 1) : QString())
                        : l.left(1);
            v.problemas.append(
                {n, cnab240 ? 8 : 1, QStringLiteral("tipo de registro \"%1\" desconhecido no leiaute %2.").arg(tipo, lt->nome)});
            continue;
        }
        if (i == 0 && !r->nome.startsWith(QLatin1String("Header")))
            v.problemas.append({n, 0, QStringLiteral("o arquivo deve começar pelo header.")});
        VerificarLinha(*r, lt->largura, l, n, v.problemas);
        contagem.registro(*r, l, n);
    }
    contagem.fim(static_cast<int>(linhas.size()));
    return v;
}

void LerRemessaCobranca(const QByteArray& conteudo, const QString& bancoCodigo, TBoletoList& saida) {
    const QStringList linhas = DividirLinhas(conteudo);
    if (linhas.isEmpty()) throw EArquivoBancario(1, 0, QStringLiteral("arquivo vazio."));
    const TBanco& banco = BancoPorCodigo(bancoCodigo);
    const int leiaute = linhas.first().startsWith(QLatin1String("01REMESSA")) ? lcCnab400 : lcCnab240;
    const TLeiaute* lt = banco.Leiaute(leiaute, true);
    if (!lt) throw EArquivoBancario(1, 0, QStringLiteral("o banco %1 não tem leiaute CNAB %2.").arg(banco.Codigo()).arg(leiaute));
    const QString detalhe = leiaute == lcCnab400 ? QStringLiteral("Detalhe") : QStringLiteral("Segmento P");
    TBoletoList lidos(true);
    TBoleto* atual = nullptr;
    for (int i = 0; i < linhas.size(); ++i) {
        const TRegistro* r = lt->identificar(linhas[i]);
        if (!r) throw EArquivoBancario(i + 1, 1, QStringLiteral("registro não reconhecido no leiaute %1.").arg(lt->nome));
        TLeitorLinha l(*r, linhas[i], i + 1);
        if (r->nome == detalhe) {
            atual = new TBoleto;
            lidos.Add(atual);
            atual->DadosGerados.NumeroBancario = l.texto(u"nosso_numero");
            atual->NumeroDocumento = l.texto(u"numero_documento");
            atual->DataVencimento = l.data(u"vencimento");
            atual->ValorDocumento = l.valor(u"valor_titulo");
            if (l.tem(u"uso_empresa")) atual->SeuNumero = l.texto(u"uso_empresa");
            if (l.tem(u"sacado_nome")) atual->Sacado.Nome = l.texto(u"sacado_nome");
            if (l.tem(u"desconto")) atual->ValorBonificacao = l.valor(u"desconto");
        } else if (atual && r->nome == QLatin1String("Segmento Q")) {
            atual->Sacado.Nome = l.texto(u"nome");
            atual->Sacado.InscricaoFederal = SemZerosEsquerda(l.texto(u"inscricao"));
        } else if (atual && (r->nome == QLatin1String("Segmento R") || r->nome == QLatin1String("Multa"))) {
            atual->ValorMulta = l.valor(u"multa");
        }
    }
    saida.Assumir(lidos);
}

}  // namespace kiv::banco
