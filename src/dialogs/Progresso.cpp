#include "dialogs/Progresso.h"

#include <algorithm>
#include <limits>

#include "foundation/DataHoraTexto.h"
#include "foundation/Utilitarios.h"
#include "interacao/Interacao.h"

namespace {

constexpr int64_t kLimiteKb = 2147483648LL;  // 2^31 KB: daqui para cima, MB

int32_t CabeNumInt(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, 0, std::numeric_limits<int32_t>::max()));
}

WideString TamanhoDeAte(int64_t parcial, int64_t total) {
    return FormataTamanho(static_cast<uint64_t>(std::max<int64_t>(parcial, 0)), true) + u" de " +
           FormataTamanho(static_cast<uint64_t>(std::max<int64_t>(total, 0)), false);
}

WideString Encurta(const WideString& caminho, const MedidorDeLargura& medidor, int largura) {
    return medidor ? EncurtaCaminho(caminho, medidor, largura) : caminho;
}

WideString LinhaDoArquivo(const WideString& arquivo, const MedidorDeLargura& medidor, int largura) {
    if (arquivo.empty()) {
        return {};
    }
    const WideString rotulo = u"Arquivo: ";
    return rotulo + Encurta(arquivo, medidor, medidor ? largura - medidor(rotulo) : largura);
}

}  // namespace

WideString PrefixoDaOperacao(TOperacao operacao) {
    switch (operacao) {
        case _Backupeando:
            return u"Criando: ";
        case _Restaurando:
            return u"Restaurando: ";
        case _Conectando:
            return u"Conectando a: ";
        case _Enviando:
            return u"Enviando arquivos para: ";
        case _LimpandoCD:
            return {};
        case _GravandoCD:
            return u"Gravando CD/DVD/Blu-ray";
        case _Recuperando:
            return u"Recuperando: ";
        case _VerificandoBackup:
            return u"Verificando: ";
    }
    return {};
}

TFiguraDestino FiguraDoDestino(TTipoDestino tipo) {
    switch (tipo) {
        case _DestinoZip:
            return TFiguraDestino::Zip;
        case _DestinoFita:
            return TFiguraDestino::Fita;
        case _DestinoCopiaPasta:
            return TFiguraDestino::Copia;
        case _DestinoCD:
            return TFiguraDestino::CD;
        default:
            return TFiguraDestino::FTP;
    }
}

TModeloProgresso::TModeloProgresso(TRelogio relogio)
    : pRelogio(relogio ? std::move(relogio) : RelogioDoSistema()), pHoraInicio(pRelogio()) {
    pVisao.tempoRestante = TextoNaoCalculado();
    pVisao.rotuloTamanho = TextoTamanho();
}

void TModeloProgresso::SetData(int64_t min, int64_t max, TTipoDestino tipoDestino,
                               bool mostrarArqPast, bool mostrarBuffer, bool mostrarTamanho,
                               bool mostrarPercent) {
    SetMinMax(min, max);
    pTipoDestino = tipoDestino;
    pMostrarArqPast = mostrarArqPast;
    pMostrarBuffer = mostrarBuffer;
    pMostrarTamanho = mostrarTamanho;
    pMostrarPercent = mostrarPercent;
    pUserCancel = false;
}

void TModeloProgresso::SetMinMax(int64_t min, int64_t max) {
    pMin = min;
    pMax = max;
    // A escala acompanha o máximo: a posição nunca passa do que um int guarda.
    pMostrarEmKb = max < kLimiteKb;
}

void TModeloProgresso::SetMinMaxSecundario(int64_t min, int64_t max) {
    pMinSecundario = min;
    pMaxSecundario = max;
}

int TModeloProgresso::SetDataSecundario(int64_t min, int64_t max, bool mostrar) {
    SetMinMaxSecundario(min, max);
    int variacao = 0;
    if (mostrar && !pMostrarSecundario) {
        variacao = kAlturaPainelSecundario;
    } else if (!mostrar && pMostrarSecundario) {
        variacao = -kAlturaPainelSecundario;
    }
    pMostrarSecundario = mostrar;
    return variacao;
}

void TModeloProgresso::SetTamanhoParcial(int64_t valor) {
    if (valor > pTamanhoParcial || valor == 0) {
        pTamanhoParcial = valor;
    }
}

void TModeloProgresso::SetTamanhoParcialSecundario(int64_t valor) {
    if (valor > pTamanhoParcialSecundario || valor == 0) {
        pTamanhoParcialSecundario = valor;
    }
}

void TModeloProgresso::SetBuffers(int32_t parcial, int32_t total, int32_t hParcial,
                                  int32_t hTotal) {
    pBufferParcial = parcial;
    pBufferTotal = total;
    pHBufferParcial = hParcial;
    pHBufferTotal = hTotal;
}

int TModeloProgresso::IntervaloDoTimerMs() const {
    return pMostrarCharPiscante ? kIntervaloPiscanteMs : kIntervaloNormalMs;
}

void TModeloProgresso::RespostaAoCancelamento(int resposta) {
    if (resposta == botao::kSim) {
        pUserCancel = true;
    }
}

WideString TModeloProgresso::LinhaDeMensagem(const MedidorDeLargura& medidor, int largura) const {
    WideString r;
    if (!pStatus.empty()) {
        r = pStatus;
    } else if (!pMensagem.empty()) {
        const WideString prefixo = PrefixoDaOperacao(pOperacao);
        r = prefixo + Encurta(pMensagem, medidor, medidor ? largura - medidor(prefixo) : largura);
    }
    if (pMostrarCharPiscante) {
        r += pCharPiscante;
    }
    return r;
}

// Em KB os limites vêm como dados (o coordenador passa KB); em MB, divididos por
// 1024. A posição vem em bytes.
TBarra TModeloProgresso::Barra(int64_t min, int64_t max, int64_t posicaoEmBytes) const {
    TBarra b;
    const int64_t divisor = pMostrarEmKb ? 1 : 1024;
    b.minimo = CabeNumInt(min / divisor);
    b.maximo = CabeNumInt(max / divisor);
    b.posicao = CabeNumInt(posicaoEmBytes / (pMostrarEmKb ? 1024 : 1048576));
    b.posicao = std::clamp(b.posicao, b.minimo, std::max(b.minimo, b.maximo));
    return b;
}

const TVisaoProgresso& TModeloProgresso::Atualiza(const MedidorDeLargura& medidor,
                                                  int larguraRotulo) {
    TVisaoProgresso& v = pVisao;
    v.mensagem = LinhaDeMensagem(medidor, larguraRotulo);
    v.arquivo = LinhaDoArquivo(pArquivo, medidor, larguraRotulo);
    const TDateTime decorrido = pRelogio() - pHoraInicio;
    v.tempoDecorrido = TextoDuracao(decorrido);
    if (pTempoRestanteNaoCalculado) {
        v.tempoRestante = TextoNaoCalculado();
    } else if (pTamanhoParcial > 0 && pTamanhoTotal > 0) {
        const double f = static_cast<double>(pTamanhoParcial) / static_cast<double>(pTamanhoTotal);
        v.tempoRestante = TextoDuracao(decorrido * (1 - f) / f);
    }
    v.rotuloTamanho = pMostrarPercent ? WideString(u"Tamanho (%):") : TextoTamanho();
    v.tamanho = TamanhoDeAte(pTamanhoParcial, pTamanhoTotal);
    v.mostrarSecundario = pMostrarSecundario;
    if (pMostrarSecundario) {
        v.tamanhoSecundario = TamanhoDeAte(pTamanhoParcialSecundario, pTamanhoTotalSecundario);
        v.arquivoSecundario = LinhaDoArquivo(pArquivoSecundario, medidor, larguraRotulo);
        if (v.arquivoSecundario.empty()) {
            v.arquivoSecundario = u"Arquivo: ";
        }
    }
    v.quantidade =
        texto::Decimal(pQuantArquivosParcial) + u" de " + texto::Decimal(pQuantArquivosTotal);
    v.barra = Barra(pMin, pMax, pTamanhoParcial);
    v.barraSecundaria = Barra(pMinSecundario, pMaxSecundario, pTamanhoParcialSecundario);
    v.mostrarArquivos = pMostrarArqPast;
    // Com os contadores à vista, os medidores de buffer ficam desligados.
    v.mostrarBuffer = pMostrarBuffer && !pMostrarArqPast;
    v.mostrarTamanho = pMostrarTamanho;
    v.bufferParcial = pBufferParcial;
    v.bufferTotal = pBufferTotal;
    v.hBufferParcial = pHBufferParcial;
    v.hBufferTotal = pHBufferTotal;
    v.figura = FiguraDoDestino(pTipoDestino);
    return v;
}

const TVisaoProgresso& TModeloProgresso::Tick(const MedidorDeLargura& medidor, int larguraRotulo) {
    if (pCharPiscante.size() > 2) {
        pCharPiscante.clear();
    } else {
        pCharPiscante += u".";
    }
    return Atualiza(medidor, larguraRotulo);
}
