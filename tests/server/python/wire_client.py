"""An independent client of the match server, on python3-websockets, for what the game's own
client never does: fragmented, oversized, binary and malformed frames, pings, floods, forged
addresses, stolen tokens, wrong secrets, unknown rooms and a peer that stops reading.

    wire_client.py CASE PORT SECRET        runs one case; exit 0 when the server behaved
    wire_client.py hold PORT SECRET ID     authenticates as ID, asks for a quick match and
                                           prints every reply until it is killed
    wire_client.py await_close PORT SECRET CODE
                                           authenticates, prints "ready", and waits for the
                                           server to close with CODE

Every case ends by checking that a fresh pair of players can still meet and relay both ways.
"""

import asyncio
import json
import secrets
import socket
import struct
import sys

import websockets

CASE_LIMIT_SECONDS = 30
REPLY_LIMIT_SECONDS = 5
QUIET_SECONDS = 0.3
OP_TEXT = 0x1
OP_CLOSE = 0x8

PORT = 0
SECRET = ""


class Failure(Exception):
    pass


def expect(condition, message):
    if not condition:
        raise Failure(message)


def auth_message(client_id, secret=None, token="push-" + secrets.token_hex(4)):
    user = {"userId": "fb" + client_id, "name": "Py", "iconURL": "", "messagingToken": token,
            "xp": 100, "wins": 0, "losses": 0, "newWords": 0, "storyIndex": 1, "icon": 3,
            "mp_ver": 4}
    return json.dumps({"an": "auth", "secretKey": SECRET if secret is None else secret,
                       "clientId": client_id, "user": user}, separators=(",", ":"))


def request(kind, token, client_id, room=None, xp=0):
    if kind == "join_match":
        return json.dumps({"authToken": token, "clientId": client_id, "an": kind,
                           "roomId": room}, separators=(",", ":"))
    return json.dumps({"authToken": token, "clientId": client_id, "an": kind,
                       "criteria": {"namespace": "glyphspar", "xp": xp}}, separators=(",", ":"))


def relay(to, message):
    return '{"an":"m","to":"%s","p":%s}' % (to, message)


async def connect(**options):
    options.setdefault("ping_interval", None)
    ws = await websockets.connect("ws://127.0.0.1:%d/" % PORT, **options)
    expect(await reply(ws) == {"res": "authenticate"}, "no authenticate greeting")
    return ws


async def reply(ws):
    return json.loads(await asyncio.wait_for(ws.recv(), REPLY_LIMIT_SECONDS))


async def quiet(ws):
    """True when nothing arrives for a moment."""
    try:
        await asyncio.wait_for(ws.recv(), QUIET_SECONDS)
        return False
    except asyncio.TimeoutError:
        return True


async def login(client_id=None, **options):
    client_id = client_id or "py-" + secrets.token_hex(6)
    ws = await connect(**options)
    await ws.send(auth_message(client_id))
    answer = await reply(ws)
    expect(answer.get("res") == "auth_success", "auth failed: %r" % answer)
    return ws, answer["authToken"], client_id


async def pair(**guest_options):
    """An inviter and a guest in a room of two."""
    host, host_token, host_id = await login()
    guest, guest_token, guest_id = await login(**guest_options)
    await host.send(request("invite_match", host_token, host_id))
    created = await reply(host)
    expect(created.get("res") == "invite_room_created", "no invite room: %r" % created)
    await guest.send(request("join_match", guest_token, guest_id, created["roomId"]))
    expect((await reply(host)).get("res") == "room_connected", "host not connected")
    if not guest_options.get("max_queue") == 1:
        expect((await reply(guest)).get("res") == "room_connected", "guest not connected")
    return (host, host_id), (guest, guest_id)


async def closed_with(ws, code):
    try:
        while True:
            await asyncio.wait_for(ws.recv(), REPLY_LIMIT_SECONDS)
    except websockets.ConnectionClosed:
        pass
    await ws.wait_closed()
    expect(ws.close_code == code, "closed with %r, expected %d" % (ws.close_code, code))


async def healthy():
    (a, a_id), (b, b_id) = await pair()
    await a.send(relay(b_id, '{"an":"tg"}'))
    expect(await reply(b) == {"res": "nm", "da": {"an": "tg"}}, "relay a to b")
    await b.send(relay(a_id, '{"an":"fw","w":"tiger", "pt" : 5}'))
    expect(await reply(a) == {"res": "nm", "da": {"an": "fw", "w": "tiger", "pt": 5}},
           "relay b to a")
    await a.close()
    expect(await reply(b) == {"res": "opponent_left"}, "no opponent_left")
    await b.close()


async def case_fragmented():
    ws = await connect()
    text = auth_message("py-fragments")
    await ws.send([text[:7], text[7:40], text[40:]])
    answer = await reply(ws)
    expect(answer.get("res") == "auth_success", "fragmented auth: %r" % answer)
    await ws.send([request("quick_match", answer["authToken"], "py-fragments")[:20],
                   request("quick_match", answer["authToken"], "py-fragments")[20:]])
    expect(await reply(ws) == {"res": "room_created"}, "fragmented request")
    await ws.close()


async def case_oversized():
    ws, _, _ = await login(max_size=None)
    await ws.send("x" * 5000)
    await closed_with(ws, 1009)
    ws, _, _ = await login()
    await ws.send(["y" * 1000] * 5)  # each fragment is small, the message is not
    await closed_with(ws, 1009)


async def case_bad_utf8():
    ws, _, _ = await login()
    await ws.write_frame(True, OP_TEXT, b'{"an":"\xff\xfe"}')
    await closed_with(ws, 1007)


async def case_binary():
    ws, _, _ = await login()
    await ws.send(b'{"an":"quick_match"}')
    await closed_with(ws, 1003)


async def case_bad_close_code():
    ws, _, _ = await login()
    await ws.write_frame(True, OP_CLOSE, struct.pack("!H", 999))
    await closed_with(ws, 1002)


async def case_pings():
    ws, token, client_id = await login()
    pong = await ws.ping(b"are you there")
    await asyncio.wait_for(pong, REPLY_LIMIT_SECONDS)
    # The server pings too; the library answers, so the connection outlives several pong waits.
    await asyncio.sleep(2.5)
    await ws.send(request("quick_match", token, client_id))
    expect(await reply(ws) == {"res": "room_created"}, "not served after the pings")
    await ws.close()


async def case_flood():
    ws, _, _ = await login()
    for _ in range(60):
        await ws.send('{"an":"m","to":"nobody","p":{}}')
    await closed_with(ws, 1008)


async def case_deep():
    ws, token, client_id = await login()
    await ws.send('{"an":"m","to":"x","p":' + "[" * 15 + "]" * 15 + "}")  # 16 deep: allowed
    await ws.send(request("quick_match", token, client_id))
    expect(await reply(ws) == {"res": "room_created"}, "16 levels refused")
    await ws.send('{"an":"m","to":"x","p":' + "[" * 16 + "]" * 16 + "}")
    await closed_with(ws, 1008)


async def case_forged_to():
    (a, a_id), (b, b_id) = await pair()
    (c, c_id), (d, d_id) = await pair()
    await a.send(relay(c_id, '{"an":"fw","w":"forged", "pt" : 99}'))
    await a.send(relay(d_id, '{"an":"rematch_accepted"}'))
    for other in (b, c, d):
        expect(await quiet(other), "a forged relay was delivered")
    await a.send(relay(b_id, '{"an":"tg"}'))
    expect(await reply(b) == {"res": "nm", "da": {"an": "tg"}}, "the real partner missed it")
    for ws in (a, b, c, d):
        await ws.close()


async def case_other_token():
    a, a_token, a_id = await login()
    b, b_token, b_id = await login()
    for text in (request("quick_match", a_token, b_id), request("quick_match", a_token, a_id),
                 request("invite_match", b_token, a_id)):
        await b.send(text)
        answer = await reply(b)
        expect(set(answer) == {"err"}, "a stolen token was taken: %r" % answer)
    expect(await quiet(a), "the owner of the token heard something")
    await a.send(request("quick_match", a_token, a_id))
    expect(await reply(a) == {"res": "room_created"}, "the owner lost its token")
    await a.close()
    await b.close()


async def case_wrong_secret():
    # The attacker comes from an address of its own, so that its lock-out spares the others.
    attacker = {"local_addr": ("127.0.0.2", 0)}
    for _ in range(5):
        ws = await connect(**attacker)
        await ws.send(auth_message("py-guess", secret=secrets.token_hex(16)))
        answer = await reply(ws)
        expect(set(answer) == {"err"}, "a wrong secret was taken: %r" % answer)
        await ws.close()
    # Out of failures: even the right secret is not checked from that address for now.
    ws = await connect(**attacker)
    await ws.send(auth_message("py-guess"))
    await closed_with(ws, 1008)


async def case_auth_timeout():
    ws = await connect()
    await asyncio.sleep(1.0)  # past the test server's authentication limit
    await closed_with(ws, 1008)


async def case_connection_cap():
    crowd = {"local_addr": ("127.0.0.3", 0)}
    held = [await connect(**crowd) for _ in range(3)]
    refused = await websockets.connect("ws://127.0.0.1:%d/" % PORT, ping_interval=None, **crowd)
    await closed_with(refused, 1013)
    for ws in held:
        await ws.close()


async def case_random_room():
    ws, token, client_id = await login()
    await ws.send(request("join_match", token, client_id, secrets.token_hex(16)))
    expect(await reply(ws) == {"res": "room_expired"}, "a random room was joined")
    await ws.close()


async def case_slow_reader():
    small = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    small.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    small.connect(("127.0.0.1", PORT))
    (a, a_id), (b, b_id) = await pair(sock=small, max_queue=1, read_limit=1024)
    word = "w" * 3900
    sender = asyncio.ensure_future(
        send_all(a, [relay(b_id, '{"an":"fw","w":"%s", "pt" : 1}' % word)] * 4000))
    answer = None
    try:
        while answer is None or answer.get("res") == "nm":
            answer = await reply(a)
    finally:
        sender.cancel()
    expect(answer == {"res": "opponent_left"}, "the reader was not dropped: %r" % answer)
    await a.close()
    b.transport.abort()


async def send_all(ws, texts):
    for text in texts:
        await ws.send(text)


async def hold(client_id):
    ws, token, _ = await login(client_id)
    await ws.send(request("quick_match", token, client_id))
    while True:
        print(await ws.recv(), flush=True)


async def await_close(code):
    ws, _, _ = await login()
    print("ready", flush=True)
    try:
        while True:
            await ws.recv()
    except websockets.ConnectionClosed:
        pass
    expect(ws.close_code == code, "closed with %r, expected %d" % (ws.close_code, code))


async def run(case):
    await globals()["case_" + case]()
    await healthy()


def main():
    global PORT, SECRET
    case, PORT, SECRET = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    if case == "hold":
        asyncio.run(hold(sys.argv[4]))
        return 0
    try:
        if case == "await_close":
            asyncio.run(asyncio.wait_for(await_close(int(sys.argv[4])), CASE_LIMIT_SECONDS))
        else:
            asyncio.run(asyncio.wait_for(run(case), CASE_LIMIT_SECONDS))
    except (Failure, Exception) as failure:
        print("FAIL %s: %s: %s" % (case, type(failure).__name__, failure), flush=True)
        return 1
    print("PASS " + case, flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
