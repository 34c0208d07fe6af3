// O percurso do registro que acha os drives de fita: mapa SCSI e USBSTOR.
#include <algorithm>

#include "foundation/Log.h"
#include "platform/Registro.h"
#include "tape/device/Descoberta.h"
#include "tape/device/LogDeFita.h"

using plataforma::ChaveDoRegistro;
using plataforma::RaizDoRegistro;

namespace {

const char16_t* const kMapaScsi = u"\\HARDWARE\\DEVICEMAP\\Scsi";
const char16_t* const kUsbStor = u"\\SYSTEM\\CurrentControlSet\\Enum\\USBSTOR";

void Depura(const WideString& mensagem) {
    if (modoDebug) {
        LogDeFita(u"DEBUG", mensagem);
    }
}

bool Abre(const WideString& caminho, ChaveDoRegistro& chave) {
    return plataforma::AbreChaveDoRegistro(RaizDoRegistro::HKEY_LOCAL_MACHINE, caminho, chave) == 0;
}

WideString Texto(const ChaveDoRegistro& chave, const WideString& nome) {
    WideString valor;
    return chave.LeTexto(nome, valor) == 0 ? valor : WideString();
}

// Inteiro decimal com sinal opcional, inteiro em 32 bits; false quando não é.
bool ConverteInteiro(const WideString& s, int32_t& saida) {
    size_t i = 0;
    bool negativo = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) {
        negativo = s[i++] == u'-';
    }
    if (i == s.size()) {
        return false;
    }
    int64_t v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < u'0' || s[i] > u'9') {
            return false;
        }
        v = v * 10 + (s[i] - u'0');
        if (v > int64_t(INT32_MAX) + 1) {
            return false;
        }
    }
    v = negativo ? -v : v;
    if (v > INT32_MAX || v < INT32_MIN) {
        return false;
    }
    saida = static_cast<int32_t>(v);
    return true;
}

bool ComecaSemCaixa(const WideString& s, const WideString& prefixo) {
    return s.size() >= prefixo.size() &&
           texto::IguaisSemCaixa(WideStringView(s).substr(0, prefixo.size()), prefixo);
}

class Percurso {
  public:
    explicit Percurso(TTapeDrivesInfoList& lista) : pLista(lista) {}

    void ReadScsiPort(const WideString& caminhoPorta, int32_t porta) {
        ChaveDoRegistro chavePorta;
        if (!Abre(caminhoPorta, chavePorta)) {
            return;
        }
        int32_t barramento = 0;  // fica o último valor de um nome para o outro
        for (const WideString& nome : chavePorta.Subchaves()) {
            ChaveDoRegistro chaveBarramento;
            const WideString caminho = caminhoPorta + u"\\" + nome;
            if (!Abre(caminho, chaveBarramento)) {
                continue;
            }
            Depura(u"Aux: " + nome);
            if (nome.size() > 9 && !ConverteInteiro(nome.substr(9), barramento)) {
                barramento = 0;
                Depura(u"ReadScsiPort() - scsiHA = 0;");
            }
            Depura(u"readScSIBus (scsiHA: " + texto::Decimal(barramento) + u")");
            ReadTargets(caminho, barramento, porta);
        }
    }

    void ReadUsbTapes(const WideString& caminhoModelo, int32_t& numero) {
        ChaveDoRegistro modelo;
        if (!Abre(caminhoModelo, modelo)) {
            return;
        }
        for (const WideString& instancia : modelo.Subchaves()) {
            ChaveDoRegistro atual;
            if (!Abre(caminhoModelo, atual)) {
                LogDeFita(u"Problemas ao abrir a chave current", u"");
            }
            ChaveDoRegistro chave;
            if (!Abre(caminhoModelo + u"\\" + instancia, chave)) {
                continue;
            }
            const WideString descricao = Texto(chave, u"DeviceDesc");
            pLista.Add(std::make_unique<TTapeDriveInfo>(
                -1, -1, -1, -1, u"tape" + texto::Decimal(numero) + u" " + descricao, numero,
                _tdf_usb, WideString()));
            ++numero;
        }
    }

  private:
    void ReadTargets(const WideString& caminhoBarramento, int32_t barramento, int32_t porta) {
        for (int32_t alvo = 0; alvo <= 31; ++alvo) {
            ChaveDoRegistro chave;
            const WideString caminho = caminhoBarramento + u"\\Target Id " + texto::Decimal(alvo);
            if (Abre(caminho, chave)) {
                Depura(u"readTargetID");
                ReadLogicalUnits(caminho, barramento, alvo, porta);
            }
        }
    }

    void ReadLogicalUnits(const WideString& caminhoAlvo, int32_t barramento, int32_t alvo,
                          int32_t porta) {
        for (int32_t unidade = 0; unidade <= 7; ++unidade) {
            ChaveDoRegistro chave;
            if (!Abre(caminhoAlvo + u"\\Logical Unit Id " + texto::Decimal(unidade), chave)) {
                continue;
            }
            const WideString nomeDoDispositivo = Texto(chave, u"DeviceName");
            Depura(u"DeviceName: " + nomeDoDispositivo);
            if (nomeDoDispositivo.size() <= 4 || !ComecaSemCaixa(nomeDoDispositivo, u"TAPE")) {
                continue;  // discos, trocadores, CDs
            }
            int32_t numero = 0;
            if (!ConverteInteiro(nomeDoDispositivo.substr(4), numero) || numero < 0) {
                // Entrada malformada: fica fora da lista, a descoberta continua.
                LogDeFita(u"LoadTapeDrives", u"DeviceName inválido: " + nomeDoDispositivo);
                continue;
            }
            const WideString identificador = Texto(chave, u"Identifier");
            pLista.Add(std::make_unique<TTapeDriveInfo>(barramento, alvo, unidade, porta,
                                                        identificador, numero, _tdf_scsi,
                                                        Texto(chave, u"SerialNumber")));
            Depura(u"Adicionado - CurrentTapeID: " + texto::Decimal(numero) + u" | Identifier: " +
                   identificador);
        }
    }

    TTapeDrivesInfoList& pLista;
};

}  // namespace

void TTapeDrivesInfoList::LoadTapeDrives() {
    Percurso percurso(*this);
    ChaveDoRegistro mapa;
    if (Abre(kMapaScsi, mapa)) {
        const std::vector<WideString> portas = mapa.Subchaves();
        Depura(u"ListaStrings.Count: " + texto::Decimal(static_cast<uint64_t>(portas.size())));
        for (size_t p = 0; p < portas.size(); ++p) {
            Depura(u"listaStrings[" + texto::Decimal(static_cast<uint64_t>(p)) + u"]: " +
                   portas[p]);
            percurso.ReadScsiPort(WideString(kMapaScsi) + u"\\" + portas[p],
                                  static_cast<int32_t>(p));
        }
    }
    int32_t numeroUsb = 0;
    ChaveDoRegistro usb;
    Depura(u"registry.OpenKeyReadOnly(chaveUsbPort)");
    if (Abre(kUsbStor, usb)) {
        for (const WideString& modelo : usb.Subchaves()) {
            if (modelo.size() > 9 && ComecaSemCaixa(modelo, u"SEQUENTIAL")) {
                percurso.ReadUsbTapes(WideString(kUsbStor) + u"\\" + modelo, numeroUsb);
            }
        }
    }
    std::stable_sort(pDrives.begin(), pDrives.end(),
                     [](const auto& a, const auto& b) { return a->TapeID() < b->TapeID(); });
}
