/*
 * Holds the state behind choosing where a restore goes: a typed folder or, when full paths were
 * recorded, each file's original place. The option methods change the text, the choice and the two
 * check boxes; Confirma turns them into the stored result, and Resultado only reads that. Confirma
 * must therefore succeed before Resultado reflects the latest edits.
 */
#include "dialogs/ModeloDestino.h"

#include "dialogs/CaminhoDigitado.h"
#include "foundation/Erros.h"
#include "foundation/RegrasDeCaminho.h"

TModeloDestino::TModeloDestino(const TPedidoDestino& pedido)
    : pPathCompleto(pedido.pathCompleto),
      pEstadoSistema(pedido.pathCompleto && pedido.estadoSistema),
      pTextoDestino(pedido.destino),
      pDestino(pedido.destino),
      pPastaPessoal(PastaPessoalDoUsuario()) {
    pRestaurarPastas = {!pedido.esconderRestaurarPastas, true, true};
    // A segurança começa marcada sempre que é oferecida.
    pRestaurarACL = {!pedido.esconderRestaurarACL, true, !pedido.esconderRestaurarACL};
    // Gives the result the same ACL value as the box, even before Confirma has run.
    pResultadoACL = pRestaurarACL.marcado;
}

WideString TModeloDestino::ContextoDeAjuda() const {
    if (!pPathCompleto) {
        return u"SAC_RESTAURANDO_ESCOLHA_DESTINO";
    }
    return pEstadoSistema ? u"SAC_RESTAURANDO_ESTADO_SISTEMA"
                          : u"SAC_RESTAURANDO_ESCOLHA_DESTINO_LOCAL_ORIGINAL";
}

TFocoDestino TModeloDestino::EscolhePasta() {
    pPasta = true;
    pRestaurarPastas.habilitado = pRestaurarACL.habilitado = true;
    return TFocoDestino::Destino;
}

void TModeloDestino::EscolheLocalOriginal() {
    if (!pPathCompleto) {
        return;
    }
    pPasta = false;
    // Only the enabled flag changes, so the marks survive and reappear intact when EscolhePasta
    // enables the boxes again.
    pRestaurarPastas.habilitado = pRestaurarACL.habilitado = false;
}

void TModeloDestino::MarcaRestaurarPastas(bool m) {
    if (pRestaurarPastas.habilitado) {
        pRestaurarPastas.marcado = m;
    }
}

void TModeloDestino::MarcaRestaurarACL(bool m) {
    // Visibility is tested too because EscolhePasta enables this box even when the request hid it.
    if (pRestaurarACL.habilitado && pRestaurarACL.visivel) {
        pRestaurarACL.marcado = m;
    }
}

TFocoDestino TModeloDestino::FocoAoMostrar() const {
    return pPathCompleto && pPasta ? TFocoDestino::Destino : TFocoDestino::Nenhum;
}

WideString TModeloDestino::PastaInicialDoNavegador() const {
    WideString r = RetiraMascaraFinal(CaminhoDigitado(pTextoDestino, pPastaPessoal), true);
    if (r.size() > kLimitePastaDoNavegador) {
        r.resize(kLimitePastaDoNavegador);
    }
    return r;
}

void TModeloDestino::PastaEscolhidaNoNavegador(const WideString& caminho) {
    if (!caminho.empty()) {
        pTextoDestino = IncluiBarraFinal(caminho, false);
    }
}

TValidacaoDestino TModeloDestino::Confirma() {
    if (pPasta) {
        pTextoDestino = CaminhoDigitado(pTextoDestino, pPastaPessoal);
        try {
            // A rejected path returns from here before pDestino and the result flags are touched,
            // so they keep their previous values, while the field keeps the converted text.
            ValidaCaminho(pTextoDestino, tcDestino);
        } catch (const EPathError& e) {
            return {false, MensagemComFormaNativa(e.Message(), tcDestino, pPastaPessoal),
                    TFocoDestino::Destino};
        }
    }
    if (!pPasta) {
        // An empty destination stands for the original location, and folders are then restored
        // whatever the check box says.
        pDestino.clear();
        pResultadoPastas = true;
    } else {
        pDestino = pTextoDestino;
        pResultadoPastas = pRestaurarPastas.marcado;
    }
    // Escondida a caixa fica desmarcada: sem segurança no backup, nada de ACL.
    pResultadoACL = pRestaurarACL.visivel && pRestaurarACL.marcado;
    return {};
}

TResultadoDestino TModeloDestino::Resultado() const {
    TResultadoDestino r;
    r.destino = pDestino;
    // "C:\Temp" becomes "C:\Temp\". An empty text must stay empty, since adding the bar would lose
    // the meaning of original location.
    if (!r.destino.empty() && r.destino.back() != u'\\') {
        r.destino += u'\\';
    }
    r.restaurarPastas = pResultadoPastas;
    r.restaurarACL = pResultadoACL;
    return r;
}
