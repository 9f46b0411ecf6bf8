// The Russian text table: the 68 texts in TextKey order, as constant data.
// Names of the game and its characters stay in Latin letters; the diamond help text keeps
// the website marker that the lookup replaces with the address from the build settings.
#include "localization/text_key.h"

namespace localization {

extern const RawTable kRusRaw = {
    // 0 GangnamStyle
    "Gangnam Style",
    // 1 HouseDancing
    "Танец хаус",
    // 2 HipHopDance
    "Танец хип-хоп",
    // 3 SalsaDancing
    "Танец сальса",
    // 4 SambaDancing
    "Танец самба",
    // 5 StyleDancing
    "Стильный танец",
    // 6 ShareTitle
    "Скачайте Tarvosh Game",
    // 7 ShareContent
    "Наслаждайтесь игрой Tarvosh Game в Google Play",
    // 8 play
    "Играть",
    // 9 getdiamond
    "Получить больше алмазов",
    // 10 shareGame
    "Поделиться игрой",
    // 11 gotoWebsite
    "Перейти на сайт",
    // 12 Options
    "Настройки",
    // 13 Exit
    "Выход",
    // 14 WrongcodeMessage
    "Неверный код",
    // 15 ShareCode
    "Алмазный код для Tarvosh Game",
    // 16 gotoLevel
    "Перейти к уровню",
    // 17 backtomainmenu
    "Назад в меню",
    // 18 Diamond_txt_info
    "Есть 3 способа получить больше монет:\n"
    "- Посмотрите короткое видео\n"
    "- Получите код на алмазы в награду на нашем официальном сайте {website}\n"
    "- Поделитесь игрой с друзьями и обменивайтесь с ними кодами на алмазы",
    // 19 Watch_Video
    "Смотреть видео",
    // 20 Givecodeto_friend
    "Отдайте этот код друзьям, чтобы подарить им алмазы",
    // 21 Share_Code
    "Поделиться кодом",
    // 22 Entercodefroma_friend
    "Чтобы получить алмазы, введите код от друга или с нашего сайта",
    // 23 ActivateCodeWebsite
    "Активировать код с сайта",
    // 24 ActivateCodeFriend
    "Активировать код от друга",
    // 25 Language
    "Язык",
    // 26 Music
    "Музыка",
    // 27 Sound
    "Звук",
    // 28 Rate_us
    "Оцените нас",
    // 29 Rate_us_txt
    "Пожалуйста, оцените нас",
    // 30 continuegame
    "Продолжить",
    // 31 restartgame
    "Начать заново",
    // 32 Back
    "Назад",
    // 33 txtDiamondHead
    "Чтобы пройти, заплати мне 1 алмаз",
    // 34 Pay
    "Заплатить алмаз",
    // 35 txtGetMoreDiamonds
    "Получить больше алмазов",
    // 36 EndGame
    "Завершить игру",
    // 37 txtWatchVideo
    "Посмотрите видео, чтобы получить алмаз",
    // 38 Watch
    "Смотреть",
    // 39 txtpayandcontinue
    "Заплатить алмаз и продолжить",
    // 40 TryAgain
    "Попробовать снова",
    // 41 Wasted
    "Игрок падает",
    // 42 ExitConferm
    "Вы хотите выйти?",
    // 43 Ok
    "ОК",
    // 44 Cancel
    "Отмена",
    // 45 txtnointernet
    "Проверьте подключение к интернету!",
    // 46 Recheckinternet
    "Проверить интернет снова",
    // 47 Collected
    "Собрано",
    // 48 PleaseWait
    "Пожалуйста, подождите",
    // 49 txtwhyloadingscene
    "Почему я это вижу?\n"
    "Это полная версия игры, и ей нужно загрузить много данных.\n"
    "Скорость загрузки зависит от вашего телефона.\n"
    "Если нужна помощь, свяжитесь с нами:",
    // 50 GameOver
    "Игра окончена",
    // 51 waitforseconds
    "Это может занять от 15 до 90 секунд в зависимости от вашего телефона",
    // 52 Cave
    "Пещера",
    // 53 Castle
    "Замок",
    // 54 City
    "Город",
    // 55 Winter
    "Зима",
    // 56 txtVideoNotReady
    "Попробуйте снова через 30 секунд",
    // 57 TarvoshGame
    "Tarvosh Game",
    // 58 MagicCarpet
    "Ковёр-самолёт",
    // 59 Genie
    "Джинн",
    // 60 Selvara
    "Selvara",
    // 61 GooglePlay_Title
    "Tarvosh Game: полное издание",
    // 62 GooglePlay_Short_des
    "Полная версия игры Tarvosh: Selvara, Джинн и Morduk",
    // 63 GooglePlay_Long_des
    "Летайте на ковре-самолёте с принцессой Selvara. Ищите волшебную лампу в Пещере чудес.\n"
    "Теперь в игре 100 уровней на 4 картах",
    // 64 Cave_des
    "Пещера чудес: ищите волшебную лампу, но будьте осторожны — в пещере водятся диковинные "
    "чудовища. Старайтесь не терять алмазы.",
    // 65 Castle_des
    "Замок: бродите по замку вместе с Джинном, который поможет вам победить врагов. Соберите "
    "сокровища замка.",
    // 66 City_des
    "Город: летите на ковре-самолёте со своей принцессой, ищите монеты и избегайте препятствий. "
    "Ковёр можно разогнать или остановить, чтобы поискать сокровища.",
    // 67 Winter_des
    "Зима: пришла зима, и повсюду бродят огромные чудовища. Постарайтесь их избежать.",
};

}  // namespace localization
