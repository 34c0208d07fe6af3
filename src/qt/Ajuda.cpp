#include "qt/Ajuda.h"

#include "foundation/Erros.h"
#include "foundation/Log.h"
#include "interacao/Interacao.h"
#include "platform/Caminhos.h"
#include "platform/Processos.h"
#include "platform/Registro.h"
#include "qt/CaixaDeMensagem.h"

WideString NavegadorPadrao() {
    WideString valor;
    plataforma::ChaveDoRegistro chave;
    if (plataforma::AbreChaveDoRegistro(plataforma::RaizDoRegistro::HKEY_CLASSES_ROOT,
                                        u"\\http\\shell\\open\\command", chave) == 0) {
        if (chave.LeTexto(WideString(), valor) != 0) {
            valor.clear();
        }
    }
    const WideString minusculo = [&] {
        WideString m = valor;
        for (char16_t& c : m) {
            if (c >= u'A' && c <= u'Z') {
                c = static_cast<char16_t>(c - u'A' + u'a');
            }
        }
        return m;
    }();
    size_t exe = minusculo.find(u".exe");
    if (exe != WideString::npos) {
        valor.resize(exe + 4);
    }
    for (size_t aspa = valor.find(u'"'); aspa != WideString::npos; aspa = valor.find(u'"')) {
        valor.erase(0, aspa + 1);
    }
    return valor;
}

WideString PaginaDaAjuda(int32_t tipo, const WideString& contexto) {
    if (tipo == 3 || tipo == 11) {
        return u"WebHelp\\kap.htm";
    }
    if (contexto != kSemHelpDeContexto) {
        return W("WebHelp\\Help_KAP___sensível_ao_contexto\\") + contexto + u".htm";
    }
    return WideString();
}

WideString LinhaDeComandoDaAjuda(int32_t tipo, const WideString& contexto,
                                 const WideString& pastaDoPrograma, const WideString& navegador) {
    // O caminho vai inteiro como um argumento: apóstrofos e brancos do caminho
    // ficam como estão.
    const WideString argumento =
        u" " + plataforma::ArgumentoEntreAspas(pastaDoPrograma + PaginaDaAjuda(tipo, contexto));
    // O nome do programa vai entre aspas, sem escapes (assim ele é separado).
    WideString comando = u"\"" + navegador + u"\"";
    if (comando.find(u"Chrome") != WideString::npos) {
        comando += u" --allow-file-access-from-files";
    }
    return comando + argumento;
}

TInformacaoProcesso AbreHelp(int32_t tipo, const WideString& contexto) {
    const WideString comando =
        LinhaDeComandoDaAjuda(tipo, contexto, PastaDoPrograma(), NavegadorPadrao());
    try {
        return CriaProcesso(comando, WideString());
    } catch (const ECMDMuitoLonga& e) {
        try {
            GravaLogDebug(u"Erro em AbreHelp()", e.Message(), u"KAP.log");
        } catch (...) {
            // sem log, nada a fazer
        }
    }
    return {};
}

WideString MensagemAjudaSemNavegador(const WideString& navegador, const std::string& pagina) {
    return W("Não foi possível abrir a ajuda: o navegador \"") + navegador +
           W("\" não pôde ser iniciado.\rAbra esta página num navegador:\r") +
           texto::DeUtf8(pagina);
}

void AbreAjudaNaJanela(QWidget* janela, const WideString& contexto) {
    if (AbreHelp(1, contexto).Iniciado()) {
        return;
    }
    std::string pagina;
    if (plataforma::CaminhoNativo(PastaDoPrograma() + PaginaDaAjuda(1, contexto), pagina) != 0) {
        pagina.clear();
    }
    ExibeMensagemQt(MensagemAjudaSemNavegador(NavegadorPadrao(), pagina), kTituloAplicacao,
                    estilo::kAviso, janela);
}
