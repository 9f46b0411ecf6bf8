// Malay text table (code "MSA"): the 68 texts in TextKey order, translated from the
// English table. Leans on text_key.h for RawTable and the entry order; entry
// Diamond_txt_info keeps the website marker that the lookup fills in.
#include "localization/text_key.h"

namespace localization {

const RawTable kMsaRaw = {{
    // 0 GangnamStyle
    "Gangnam Style",
    // 1 HouseDancing
    "Tarian House",
    // 2 HipHopDance
    "Tarian Hip Hop",
    // 3 SalsaDancing
    "Tarian Salsa",
    // 4 SambaDancing
    "Tarian Samba",
    // 5 StyleDancing
    "Tarian Gaya",
    // 6 ShareTitle
    "Muat Turun Tarvosh Game",
    // 7 ShareContent
    "Seronok Bermain Tarvosh Game di Google Play",
    // 8 play
    "Main",
    // 9 getdiamond
    "Dapatkan Lebih Banyak Berlian",
    // 10 shareGame
    "Kongsi Permainan",
    // 11 gotoWebsite
    "Pergi ke Laman Web",
    // 12 Options
    "Pilihan",
    // 13 Exit
    "Keluar",
    // 14 WrongcodeMessage
    "Kod Salah",
    // 15 ShareCode
    "Kod Berlian untuk Tarvosh Game",
    // 16 gotoLevel
    "Pergi ke Tahap",
    // 17 backtomainmenu
    "Kembali ke Menu",
    // 18 Diamond_txt_info
    "Terdapat 3 cara untuk mendapatkan lebih banyak syiling:\n"
    "- Tonton video pendek\n"
    "- Dapatkan kod ganjaran berlian daripada laman web rasmi kami {website}\n"
    "- Kongsi permainan ini dengan rakan-rakan anda serta hantar dan terima kod berlian bersama "
    "mereka",
    // 19 Watch_Video
    "Tonton Video",
    // 20 Givecodeto_friend
    "Berikan kod ini kepada rakan-rakan anda untuk menghadiahkan Berlian kepada mereka",
    // 21 Share_Code
    "Kongsi Kod",
    // 22 Entercodefroma_friend
    "Untuk mendapatkan Berlian, masukkan kod daripada rakan atau daripada laman web kami",
    // 23 ActivateCodeWebsite
    "Aktifkan Kod daripada Laman Web",
    // 24 ActivateCodeFriend
    "Aktifkan Kod daripada Rakan",
    // 25 Language
    "Bahasa",
    // 26 Music
    "Muzik",
    // 27 Sound
    "Bunyi",
    // 28 Rate_us
    "Nilai Kami",
    // 29 Rate_us_txt
    "Sila Beri Penilaian kepada Kami",
    // 30 continuegame
    "Teruskan",
    // 31 restartgame
    "Mula Semula",
    // 32 Back
    "Kembali",
    // 33 txtDiamondHead
    "Untuk Melepasi, Anda Mesti Membayar Saya 1 Berlian",
    // 34 Pay
    "Bayar Sebutir Berlian",
    // 35 txtGetMoreDiamonds
    "Dapatkan Lebih Banyak Berlian",
    // 36 EndGame
    "Tamatkan Permainan",
    // 37 txtWatchVideo
    "Tonton Video untuk Mendapatkan Berlian",
    // 38 Watch
    "Tonton",
    // 39 txtpayandcontinue
    "Bayar Sebutir Berlian dan Teruskan",
    // 40 TryAgain
    "Cuba Lagi",
    // 41 Wasted
    "Pemain Sedang Jatuh",
    // 42 ExitConferm
    "Adakah anda mahu keluar?",
    // 43 Ok
    "OK",
    // 44 Cancel
    "Batal",
    // 45 txtnointernet
    "Sila Semak Sambungan Internet!",
    // 46 Recheckinternet
    "Semak Semula Internet",
    // 47 Collected
    "Dikumpul",
    // 48 PleaseWait
    "Sila Tunggu",
    // 49 txtwhyloadingscene
    "Mengapakah saya melihat ini?\n"
    "Ini ialah permainan penuh yang mempunyai banyak data yang perlu dimuatkan.\n"
    "Kelajuan pemuatan bergantung pada telefon anda.\n"
    "Jika anda memerlukan bantuan, hubungi kami:",
    // 50 GameOver
    "Permainan Tamat",
    // 51 waitforseconds
    "Ini mungkin mengambil masa antara 15 saat hingga 90 saat, bergantung pada telefon anda",
    // 52 Cave
    "Gua",
    // 53 Castle
    "Istana",
    // 54 City
    "Bandar",
    // 55 Winter
    "Musim Sejuk",
    // 56 txtVideoNotReady
    "Sila cuba lagi selepas 30 saat",
    // 57 TarvoshGame
    "Tarvosh Game",
    // 58 MagicCarpet
    "Permaidani Ajaib",
    // 59 Genie
    "Jin",
    // 60 Selvara
    "Selvara",
    // 61 GooglePlay_Title
    "Tarvosh Game: Edisi Lengkap",
    // 62 GooglePlay_Short_des
    "Permainan Lengkap Tarvosh bersama Selvara, Jin dan Morduk",
    // 63 GooglePlay_Long_des
    "Tunggang Permaidani Ajaib bersama Puteri Selvara. Cari Lampu Ajaib di dalam Gua "
    "Keajaiban.\n"
    "Kini permainan ini mengandungi 100 tahap dalam 4 peta",
    // 64 Cave_des
    "Gua Keajaiban: Cari Lampu Ajaib tetapi berhati-hati kerana terdapat raksasa ajaib di dalam "
    "gua. Cuba elakkan daripada kehilangan berlian.",
    // 65 Castle_des
    "Istana: Berjalan di dalam Istana bersama Jin yang akan membantu anda menewaskan musuh-musuh "
    "anda. Kumpulkan harta karun dari istana.",
    // 66 City_des
    "Bandar: Tunggang permaidani ajaib bersama puteri anda, cari syiling dan elakkan halangan. "
    "Anda boleh mempercepatkan permaidani atau menghentikannya untuk mencari harta karun.",
    // 67 Winter_des
    "Musim Sejuk: Musim sejuk telah tiba dan raksasa gergasi sedang bergerak di merata-rata "
    "tempat. Cuba elakkan mereka.",
}};

}  // namespace localization
