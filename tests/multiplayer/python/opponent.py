"""The other player of the end-to-end tests, an independent client on python3-websockets.

    opponent.py PORT SECRET CLIENT_ID quick        asks for a quick match
    opponent.py PORT SECRET CLIENT_ID join ROOM    joins the invite room ROOM

It prints "waiting" when its quick match waits, "room " and the room announcement when the room
is complete, then relays {"an":"tg"} to the other player, prints "got " and the first reply that
follows, and leaves by closing its connection ("left"). Any failure exits with status 1.
"""

import asyncio
import json
import sys

import websockets

REPLY_LIMIT_SECONDS = 20


def compact(value):
    return json.dumps(value, separators=(",", ":"))


async def play(port, secret, client_id, mode, room_id):
    async with websockets.connect("ws://127.0.0.1:%d/" % port) as ws:
        async def reply():
            return json.loads(await asyncio.wait_for(ws.recv(), REPLY_LIMIT_SECONDS))

        if (await reply()).get("res") != "authenticate":
            raise SystemExit("no authenticate")
        user = {"userId": "fb" + client_id, "name": "Py Thon", "iconURL": "", "messagingToken": "",
                "xp": 0, "wins": 1, "losses": 2, "newWords": 0, "storyIndex": 1, "icon": 6,
                "mp_ver": 4}
        await ws.send(compact({"an": "auth", "secretKey": secret, "clientId": client_id,
                               "user": user}))
        token = (await reply())["authToken"]
        if mode == "quick":
            await ws.send(compact({"authToken": token, "clientId": client_id,
                                   "an": "quick_match",
                                   "criteria": {"namespace": "glyphspar", "xp": 0}}))
        else:
            await ws.send(compact({"authToken": token, "clientId": client_id,
                                   "an": "join_match", "roomId": room_id}))
        while True:
            answer = await reply()
            if answer.get("res") == "room_created":
                print("waiting", flush=True)
            elif answer.get("res") == "room_connected":
                break
            else:
                raise SystemExit("unexpected " + compact(answer))
        room = answer["room"]
        print("room " + compact(room), flush=True)
        other = room["p2"] if room["p1"]["clientId"] == client_id else room["p1"]
        await ws.send('{"an":"m","to":%s,"p":{"an":"tg"}}' % json.dumps(other["clientId"]))
        print("got " + compact(await reply()), flush=True)
    print("left", flush=True)


def main():
    port, secret, client_id, mode = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
    room_id = sys.argv[5] if len(sys.argv) > 5 else ""
    try:
        asyncio.run(play(port, secret, client_id, mode, room_id))
    except Exception as failure:  # the test reads the cause from the output
        print("failed %r" % failure, flush=True)
        sys.exit(1)


if __name__ == "__main__":
    main()
